// The action interpreter: runs the action lists frames and buttons queue, with a stack of text
// values, per-timeline variables, target paths, properties and deferred URL requests.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>

#include "swf/ActionCodes.h"
#include "swf/DrawingLinks.h"
#include "swf/SPlayer.h"

namespace swf {

namespace {

// Actions one DoActions run may execute across all lists and call frames; reaching it sets
// actionsAborted and stops the run.
constexpr int kMaxActionsPerRun = 200000;
// Requests beyond this many in one run are freed and dropped by Defer.
constexpr int kMaxDeferredRequests = 32;
// Longest path segment ResolveTarget copies; a longer name is cut at this length and its remainder
// is read as the next segment.
constexpr int kMaxSegment = 127;
// Deepest chain TargetPath records; for deeper objects the outermost ancestors are left out of the
// path.
constexpr int kMaxPathObjects = 256;

// 10 to the power |n| by repeated squaring (exact up to 10^22).
double PowerOfTen(int n) {
  // For negative n, -(n + 1) + 1 gives |n| without negating INT_MIN. Example: n = -3 gives k = 3;
  // bit 1 makes r = 10 and base 100, bit 2 makes r = 1000.
  unsigned k = n < 0 ? static_cast<unsigned>(-(n + 1)) + 1u : static_cast<unsigned>(n);
  double base = 10.0, r = 1.0;
  while (k) {
    if (k & 1) r *= base;
    base *= base;
    k >>= 1;
  }
  return r;
}

// x times 10^n. Negative powers divide by an exact power of ten: powers of 0.1 are inexact and
// turn 0.0001 into 0.0000999999999999999 when printed.
double ScaleByPowerOfTen(double x, int n) { return n < 0 ? x / PowerOfTen(n) : x * PowerOfTen(n); }

// Truncates toward zero and saturates: NaN gives 0, 3e9 gives 2147483647, -3e9 gives -2147483648.
int32_t ToInt32(double v) {
  if (std::isnan(v)) return 0;
  v = std::trunc(v);
  if (v >= 2147483647.0) return 2147483647;
  if (v <= -2147483648.0) return -2147483647 - 1;
  return static_cast<int32_t>(v);
}

// Owned copies of a URL request; Defer stores them, and DoActions passes them to GetUrl after the
// run and then frees them.
struct DeferredRequest {
  char* url;
  char* target;
  char* post;
  int flags;
};

}  // namespace

// ---------------------------------------------------------------- conversions

bool TextToNumber(const char* text, double* out) {
  *out = 0;
  // Accepts an optional sign, at least one digit, an optional fraction and an optional exponent,
  // and nothing else: ' 1', '.5', '1e' and '1x' fail with *out left at 0.
  if (!text) return false;
  const char* p = text;
  bool neg = false;
  if (*p == '+' || *p == '-') neg = *p++ == '-';
  if (*p < '0' || *p > '9') return false;
  double m = 0;
  int fraction = 0;
  while (*p >= '0' && *p <= '9') m = m * 10 + (*p++ - '0');
  if (*p == '.') {
    ++p;
    while (*p >= '0' && *p <= '9') {
      // Fraction digits join the mantissa and are counted, so '12.5' becomes 125 with fraction 1.
      m = m * 10 + (*p++ - '0');
      ++fraction;
    }
  }
  int exponent = 0;
  if (*p == 'e' || *p == 'E') {
    ++p;
    bool eneg = false;
    if (*p == '+' || *p == '-') eneg = *p++ == '-';
    if (*p < '0' || *p > '9') return false;
    while (*p >= '0' && *p <= '9') {
      // Exponent digits stop accumulating past 100000 so the int cannot overflow; the remaining
      // digits are still consumed.
      if (exponent < 100000) exponent = exponent * 10 + (*p - '0');
      ++p;
    }
    if (eneg) exponent = -exponent;
  }
  if (*p) return false;
  // Example: '2.5e3' gives m = 25, fraction 1 and exponent 3, so 25 times 10^2 = 2500.
  double v = ScaleByPowerOfTen(m, exponent - fraction);
  *out = neg ? -v : v;
  return true;
}

// Writes up to 15 significant digits, rounded, into a new string the caller frees. Decimal
// exponents -5 to 14 are written plainly and other values as d.ddd followed by e and the exponent.
char* NumberToText(double x) {
  // NaN and infinities become the same '#ERROR#' text that Divide pushes for a zero divisor.
  if (!std::isfinite(x)) return SwfStrDup("#ERROR#");
  char buf[64];
  int n = 0;
  if (x < 0) {
    buf[n++] = '-';
    x = -x;
  }
  // Zero needs no digits; -0.0 is not below 0, so it also prints '0'.
  if (x == 0) {
    buf[n++] = '0';
    buf[n] = 0;
    return SwfStrDup(buf);
  }
  int e = 0;
  std::frexp(x, &e);
  // Estimates the decimal exponent as log10(2) times (e - 1), rounded to nearest. Example: x =
  // 1000 has e = 10, and 9 times 0.30103 is about 2.709, so d = 3.
  double dd = (e - 1) * 0.301029995663981;
  int d = static_cast<int>(dd < 0 ? -std::floor(-dd + 0.5) : std::floor(dd + 0.5));
  double h = ScaleByPowerOfTen(x, -d);
  // An estimate one too high leaves h below 1, so d drops by one. Example: x = 9 has e = 4, d =
  // round(0.903) = 1 and h = 0.9, so d becomes 0 and h becomes 9.
  if (static_cast<int>(h) == 0) {
    --d;
    h = ScaleByPowerOfTen(x, -d);
  }
  // Digits go after a placeholder that can take a final carry.
  int start = n;
  // Each call takes the integer part of h as the next digit, clamped to 0..9, and moves the
  // remainder up one decimal place.
  auto digit = [&]() {
    int v = static_cast<int>(h);
    if (v > 9) v = 9;
    if (v < 0) v = 0;
    h = (h - v) * 10;
    return static_cast<char>('0' + v);
  };
  bool exponentForm = false;
  // For d from -5 to -1 (about 0.00001 up to below 1) the text is '0.', then -d-1 zeros, then 15
  // digits; here the leading '0' is the spot that can take a final carry.
  if (d >= -5 && d <= -1) {
    buf[n++] = '0';
    buf[n++] = '.';
    for (int i = 0; i < -d - 1; ++i) buf[n++] = '0';
    for (int i = 0; i < 15; ++i) buf[n++] = digit();
  } else {
    buf[n++] = '0';  // placeholder
    if (d >= 0 && d <= 14) {
      buf[n++] = digit();
      for (int i = 0; i < d; ++i) buf[n++] = digit();
      buf[n++] = '.';
      // The fraction fills the total to 15 significant digits: d = 3 gives four integer digits and
      // 11 after the point.
      for (int i = 0; i < 14 - d; ++i) buf[n++] = digit();
    } else {
      exponentForm = true;
      buf[n++] = digit();
      buf[n++] = '.';
      for (int i = 0; i < 14; ++i) buf[n++] = digit();
    }
  }
  // h now holds the 16th digit. A value of 5 or more rounds up: the loop steps left past the
  // point, turning 9s into 0s, until a digit can be raised, at worst the placeholder or leading
  // '0'.
  if (static_cast<int>(h) >= 5) {
    int i = n - 1;
    for (; i >= start; --i) {
      if (buf[i] == '.') continue;
      if (buf[i] == '9') {
        buf[i] = '0';
      } else {
        ++buf[i];
        break;
      }
    }
  }
  buf[n] = 0;
  // Trailing zeros, then a trailing point.
  while (n > start && buf[n - 1] == '0') buf[--n] = 0;
  if (n > start && buf[n - 1] == '.') buf[--n] = 0;
  // The exponent is appended only after trimming, and an unused placeholder is then shifted out.
  // Example: 1e20 is built as '01.00000000000000', trimmed to '01', given 'e20', and ends as
  // '1e20'; a placeholder that took a carry is '1' and stays.
  if (exponentForm) n += std::snprintf(buf + n, sizeof buf - n, "e%d", d);
  // Drop an unused placeholder.
  if (!(d >= -5 && d <= -1) && buf[start] == '0' && buf[start + 1] != 0 && buf[start + 1] != '.')
    std::memmove(buf + start, buf + start + 1, std::strlen(buf + start + 1) + 1);
  return SwfStrDup(buf);
}

// Returns the number in the digits right after a '_level' or '_flash' prefix, or -1 when
// NamePrefix matches neither; reading stops at the first non-digit, and the value stops growing
// past 100000.
int LevelNumber(const char* text) {
  const char* rest = nullptr;
  if (!text) return -1;
  if (!NamePrefix(text, "_level", &rest) && !NamePrefix(text, "_flash", &rest)) return -1;
  int n = 0;
  while (*rest >= '0' && *rest <= '9') {
    if (n < 100000) n = n * 10 + (*rest - '0');
    ++rest;
  }
  return n;
}

// Keeps ASCII letters and digits, writes a space as '+' and every other byte as %XX in upper-case
// hex, so the output is at most three times the input. Example: 'a b&' becomes 'a+b%26'.
char* UrlEncode(const char* text) {
  size_t n = std::strlen(text);
  char* out = static_cast<char*>(SwfAlloc(3 * n + 1));
  if (!out) return nullptr;
  static const char hex[] = "0123456789ABCDEF";
  char* o = out;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
    unsigned char c = *p;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      *o++ = static_cast<char>(c);
    } else if (c == ' ') {
      *o++ = '+';
    } else {
      *o++ = '%';
      *o++ = hex[c >> 4];
      *o++ = hex[c & 15];
    }
  }
  *o = 0;
  return out;
}

static int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes exactly length bytes, so the text need not end there; the output is never longer than
// the input, so length + 1 bytes suffice.
char* UrlDecode(const char* text, size_t length) {
  char* out = static_cast<char*>(SwfAlloc(length + 1));
  if (!out) return nullptr;
  char* o = out;
  size_t i = 0;
  while (i < length) {
    char c = text[i];
    if (c == '+') {
      *o++ = ' ';
      ++i;
    } else if (c == '%') {
      // A '%' without a valid first hex digit is dropped together with the next byte, and one with
      // a bad second digit is dropped with both bytes. Example: '%zA' gives 'A' and '%4z' gives
      // nothing.
      int h1 = i + 1 < length ? HexValue(text[i + 1]) : -1;
      if (h1 < 0) {
        i += (i + 1 < length) ? 2 : 1;  // the "%" and the bad character
        continue;
      }
      int h2 = i + 2 < length ? HexValue(text[i + 2]) : -1;
      if (h2 < 0) {
        i += (i + 2 < length) ? 3 : 2;
        continue;
      }
      *o++ = static_cast<char>(h1 * 16 + h2);
      i += 3;
    } else {
      *o++ = c;
      ++i;
    }
  }
  *o = 0;
  return out;
}

// Splits 'name=value&name=value' text, decodes each part and sets it through SetVariable, so a
// 'path:name' form lands on another timeline. A part without '=' gets an empty value, and empty
// names are skipped.
void ReadVariables(SPlayer* player, ScriptThread* thread, const char* text) {
  if (!text) return;
  const char* p = text;
  while (*p) {
    const char* nameEnd = p;
    while (*nameEnd && *nameEnd != '=' && *nameEnd != '&') ++nameEnd;
    char* name = UrlDecode(p, static_cast<size_t>(nameEnd - p));
    p = nameEnd;
    if (*p == '=') ++p;
    const char* valueEnd = p;
    while (*valueEnd && *valueEnd != '&') ++valueEnd;
    char* value = UrlDecode(p, static_cast<size_t>(valueEnd - p));
    p = valueEnd;
    if (*p == '&') ++p;
    if (name && value && *name) player->SetVariable(thread, name, value);
    SwfFree(name);
    SwfFree(value);
  }
}

// Joins the thread's variables as URL-encoded name=value pairs separated by '&'; a null thread or
// one with no variables gives nullptr.
char* EncodeVariables(ScriptThread* thread) {
  if (!thread || !thread->firstVariable) return nullptr;
  // Sized for the case where every byte becomes %XX, plus '=' and '&' for each pair and the
  // terminator.
  size_t size = 1;
  for (ScriptVariable* v = thread->firstVariable; v; v = v->next)
    if (v->name && v->value) size += 3 * (std::strlen(v->name) + std::strlen(v->value)) + 2;
  char* out = static_cast<char*>(SwfAlloc(size));
  if (!out) return nullptr;
  bool first = true;
  for (ScriptVariable* v = thread->firstVariable; v; v = v->next) {
    if (!v->name || !v->value) continue;
    char* n = UrlEncode(v->name);
    char* val = UrlEncode(v->value);
    if (n && val) {
      if (!first) std::strcat(out, "&");
      std::strcat(out, n);
      std::strcat(out, "=");
      std::strcat(out, val);
      first = false;
    }
    SwfFree(n);
    SwfFree(val);
  }
  return out;
}

// ---------------------------------------------------------------- stack

void SPlayer::PushOwned(char* text) {
  // Takes ownership of text. A string longer than kMaxTextLength or than this run's remaining byte
  // budget is freed and replaced by an empty string, and overLimit is set; RunList checks that
  // flag after the current action and stops the run.
  if (text) {
    size_t n = std::strlen(text);
    if (n > kMaxTextLength || n > textBytesLeft) {
      SwfFree(text);
      text = nullptr;
      overLimit = 1;
    } else {
      textBytesLeft -= n;
    }
  }
  // A null input, from a failed copy or a refused string, still pushes '', so later pops find a
  // value.
  if (!text) text = SwfStrDup("");
  if (!text) return;
  if (stackTop >= stackCapacity) {
    // Capacity doubles from 128; if the larger array cannot be allocated, the value is dropped and
    // the stack is unchanged.
    int cap = stackCapacity ? stackCapacity * 2 : 128;
    char** grown = static_cast<char**>(SwfAlloc(sizeof(char*) * static_cast<size_t>(cap)));
    if (!grown) {
      SwfFree(text);
      return;
    }
    if (stack) std::memcpy(grown, stack, sizeof(char*) * static_cast<size_t>(stackTop));
    SwfFree(stack);
    stack = grown;
    stackCapacity = cap;
  }
  stack[stackTop++] = text;
}

void SPlayer::PushText(const char* text) { PushOwned(SwfStrDup(text ? text : "")); }

void SPlayer::PushNumber(double v) { PushOwned(NumberToText(v)); }

// An empty stack yields an empty string, so a list that pops too much reads '' or 0; callers pass
// the result to SwfFree.
char* SPlayer::PopText() {
  if (stackTop <= 0) {
    char* empty = SwfStrDup("");
    return empty ? empty : SwfEmptyText();
  }
  return stack[--stackTop];
}

// Text that is not a complete number counts as 0, so 'abc' plus 1 gives 1.
double SPlayer::PopNumber() {
  char* t = PopText();
  double v = 0;
  if (!TextToNumber(t, &v)) v = 0;
  SwfFree(t);
  return v;
}

// ---------------------------------------------------------------- targets and variables

ScriptThread* SPlayer::ResolveTarget(SObject* from, const char* path) {
  // Walks a slash path from 'from'. A leading '/' starts at the topmost object below the display
  // root, '..' moves to the parent, a first segment naming a level jumps to that level's root, and
  // any other segment picks a child by name. A failed step returns nullptr, and an empty path
  // returns the starting object's thread.
  if (!path) return nullptr;
  SObject* obj = from;
  const char* p = path;
  bool first = true;
  if (*p == '/') {
    if (!obj) obj = player.rootObject;
    while (obj && obj->parent && obj->parent != &display.root) obj = obj->parent;
    ++p;
    first = false;
  }
  char seg[kMaxSegment + 1];
  while (*p) {
    int n = 0;
    while (*p && *p != '/' && n < kMaxSegment) seg[n++] = *p++;
    seg[n] = 0;
    if (*p == '/') ++p;
    // Empty segments from '//' or a trailing '/' are skipped; only the first real segment is
    // checked for a level name.
    if (n == 0) continue;
    if (first) {
      first = false;
      int level = LevelNumber(seg);
      if (level >= 0) {
        ScriptPlayer* m = &player;
        while (m && m->level != level) m = m->nextLevel;
        if (!m || !m->rootObject) return nullptr;
        obj = m->rootObject;
        continue;
      }
    }
    if (!obj) return nullptr;
    if (std::strcmp(seg, "..") == 0) {
      obj = obj->parent;
      // '..' above the top object fails instead of reaching the display root.
      if (!obj || obj == &display.root) return nullptr;
      continue;
    }
    SObject* child = obj->bottomChild;
    while (child) {
      SCharacter* ch = child->character;
      // Only sprite and loaded-movie children match a name, and the search runs upward from
      // bottomChild, so the lowest match wins.
      if (ch && (ch->type == spriteChar || ch->type == loadedMovieChar) &&
          NamesEqual(child->name, seg))
        break;
      child = child->above;
    }
    if (!child) return nullptr;
    obj = child;
  }
  return obj ? obj->thread : nullptr;
}

// Builds '/a/b' from the names of obj and its ancestors, stopping below a root character or the
// display root, and prefixes '_levelN' when the top object's depth is not 0. Example: sprite b
// inside a on level 0 gives '/a/b', and a level-0 root alone gives '/'.
char* SPlayer::TargetPath(SObject* obj) {
  SObject* chain[kMaxPathObjects];
  int count = 0;
  SObject* o = obj;
  while (o && o != &display.root && count < kMaxPathObjects) {
    if (o->character && o->character->type == rootChar) break;
    chain[count++] = o;
    o = o->parent;
  }
  int level = 0;
  SObject* top = obj;
  while (top && top->parent && top->parent != &display.root) top = top->parent;
  if (top) level = top->depth;
  size_t size = 32;
  // Each name needs its length plus a '/', an unnamed object prints as '?', and the 32 spare bytes
  // hold '_level', its number and the terminator.
  for (int i = 0; i < count; ++i) size += 2 + (chain[i]->name ? std::strlen(chain[i]->name) : 1);
  char* out = static_cast<char*>(SwfAlloc(size));
  if (!out) return nullptr;
  if (level != 0) std::snprintf(out, size, "_level%d", level);
  for (int i = count - 1; i >= 0; --i) {
    std::strcat(out, "/");
    std::strcat(out, chain[i]->name ? chain[i]->name : "?");
  }
  if (!*out) std::strcpy(out, "/");
  return out;
}

// Splits 'path:name' at the first colon and resolves the path from the context's root object.
// Without a colon the variable belongs to context, or to the main movie when context is null. ok
// is false when the path does not resolve.
static ScriptThread* SplitVariable(SPlayer* sp, ScriptThread* context, const char* name,
                                   const char** varName, bool* ok) {
  *ok = true;
  *varName = name;
  const char* colon = std::strchr(name, ':');
  if (!colon) return context ? context : &sp->player;
  char* path = SwfStrDupLen(name, static_cast<size_t>(colon - name));
  SObject* from = context ? context->rootObject : sp->player.rootObject;
  ScriptThread* t = path ? sp->ResolveTarget(from, path) : nullptr;
  SwfFree(path);
  *varName = colon + 1;
  if (!t) *ok = false;
  return t;
}

// Returns a copy for the caller to free, or nullptr when the timeline or the name is not found;
// names are compared with NamesEqual.
char* SPlayer::GetVariable(ScriptThread* context, const char* name) {
  if (!name) return nullptr;
  const char* var;
  bool ok;
  ScriptThread* t = SplitVariable(this, context, name, &var, &ok);
  if (!ok || !t) return nullptr;
  for (ScriptVariable* v = t->firstVariable; v; v = v->next)
    if (NamesEqual(v->name, var)) return SwfStrDup(v->value ? v->value : "");
  return nullptr;
}

// Replaces an existing value in place, or appends a new variable at the end of the list, so
// EncodeVariables writes variables in creation order; if an allocation fails, nothing changes.
void SPlayer::SetVariable(ScriptThread* context, const char* name, const char* value) {
  if (!name) return;
  const char* var;
  bool ok;
  ScriptThread* t = SplitVariable(this, context, name, &var, &ok);
  if (!ok || !t) return;
  for (ScriptVariable* v = t->firstVariable; v; v = v->next) {
    if (NamesEqual(v->name, var)) {
      char* copy = SwfStrDup(value ? value : "");
      // The new copy is made before the old value is freed, so a failed copy keeps the old value.
      if (!copy) return;
      SwfFree(v->value);
      v->value = copy;
      return;
    }
  }
  ScriptVariable* v = static_cast<ScriptVariable*>(SwfAlloc(sizeof(ScriptVariable)));
  if (!v) return;
  v->name = SwfStrDup(var);
  v->value = SwfStrDup(value ? value : "");
  if (!v->name || !v->value) {
    SwfFree(v->name);
    SwfFree(v->value);
    SwfFree(v);
    return;
  }
  if (t->lastVariable)
    t->lastVariable->next = v;
  else
    t->firstVariable = v;
  t->lastVariable = v;
}

// ---------------------------------------------------------------- properties

static SFIXED AngleOf(int32_t x, int32_t y) { return PointAngle(SPOINT{x, y}); }
// Multiplies two 16.16 fixed-point values through a 64-bit product: 0x18000 (1.5) times 0x20000
// (2.0) gives 0x30000 (3.0).
static int32_t MulShift(int32_t a, int32_t b) {
  return static_cast<int32_t>((static_cast<int64_t>(a) * b) >> 16);
}

// Returns a new string for one property of the thread's timeline. Positions are in twips and
// divided by 20, scales are the matrix column length in 16.16 shown as percent, and alpha shows
// aMul 256 as 100. Without a display object, the object-based properties read as ''.
char* SPlayer::GetProperty(ScriptThread* thread, int index) {
  if (!thread) return SwfStrDup("");
  SObject* obj = thread->rootObject;
  const MATRIX* m = obj ? &obj->xform.mat : nullptr;
  auto needObj = [&](double v) { return obj ? NumberToText(v) : SwfStrDup(""); };
  switch (index) {
    case kPropertyX:
      return needObj(m ? m->tx / 20.0 : 0);
    case kPropertyY:
      return needObj(m ? m->ty / 20.0 : 0);
    case kPropertyXScale:
      // Example: a column whose PointLength is 32768 reads as 50.
      return needObj(m ? PointLength(m->a, m->b) * 100.0 / 65536.0 : 0);
    case kPropertyYScale:
      return needObj(m ? PointLength(m->c, m->d) * 100.0 / 65536.0 : 0);
    case kPropertyCurrentFrame:
      // curFrame counts from 0, while scripts see frames from 1.
      return NumberToText(thread->curFrame + 1);
    case kPropertyTotalFrames:
      return NumberToText(thread->numFrames);
    case kPropertyAlpha:
      return needObj(obj ? obj->xform.cxform.aMul * 100.0 / 256.0 : 0);
    case kPropertyVisible:
      return needObj(obj ? obj->visible : 0);
    case kPropertyWidth:
    case kPropertyHeight: {
      if (!obj) return SwfStrDup("");
      SRECT b;
      MATRIX id;
      MatrixIdentity(&id);
      // An identity matrix is passed in as the starting transform; an empty bounds result reads as
      // 0.
      TreeBounds(obj, &id, &b);
      if (RectIsEmpty(b)) return NumberToText(0);
      return NumberToText(index == kPropertyWidth ? (b.xmax - b.xmin) / 20.0
                                                  : (b.ymax - b.ymin) / 20.0);
    }
    case kPropertyRotation:
      return needObj(m ? AngleOf(m->a, m->b) / 65536.0 : 0);
    case kPropertyTarget: {
      if (!obj) return SwfStrDup("");
      char* t = TargetPath(obj);
      return t ? t : SwfStrDup("");
    }
    case kPropertyFramesLoaded: {
      // Only a movie's main timeline, a thread that is its own player, reports how many frames
      // have loaded, capped at its frame count; other timelines report all their frames.
      if (thread == thread->player && thread->player) {
        int loaded = thread->player->numFramesComplete;
        return NumberToText(loaded < thread->numFrames ? loaded : thread->numFrames);
      }
      return NumberToText(thread->numFrames);
    }
    case kPropertyName:
      return SwfStrDup(obj && obj->name ? obj->name : "");
    case kPropertyDropTarget:
      return SwfStrDup(obj && obj->dropTarget ? obj->dropTarget : "");
    case kPropertyUrl: {
      const char* url =
          obj && obj->character && obj->character->player ? obj->character->player->url : nullptr;
      return SwfStrDup(url ? url : "");
    }
    case kPropertyHighQuality:
      // Reads 0 for low, 1 for high and 2 for best quality.
      return NumberToText(highQuality ? (bestQuality ? 2 : 1) : 0);
    case kPropertyFocusRect:
      return NumberToText(display.useFocusRect ? 1 : 0);
    case kPropertySoundBufferTime:
      return NumberToText(soundBufferTime);
    default:
      return NumberToText(0);
  }
}

// Writes one property from text. _name takes any text; every other property needs text that
// TextToNumber accepts and is ignored otherwise. Matrix, alpha and visibility changes mark the
// object dirty, and position, scale, alpha and rotation also set puppet.
void SPlayer::SetProperty(ScriptThread* thread, int index, const char* text) {
  if (!thread) return;
  SObject* obj = thread->rootObject;
  double v = 0;
  bool numeric = TextToNumber(text, &v);
  if (index == kPropertyName) {
    if (!obj) return;
    char* copy = SwfStrDup(text ? text : "");
    if (!copy) return;
    SwfFree(obj->name);
    obj->name = copy;
    return;
  }
  if (!numeric) return;
  if (index == kPropertyHighQuality) {
    highQuality = v != 0;
    // Example: 1 gives high quality and 2 gives best; any value above 1.5 counts as best.
    bestQuality = v > 1.5;
    UpdateView(2);
    return;
  }
  if (index == kPropertyFocusRect) {
    display.useFocusRect = v != 0;
    if (!RectIsEmpty(display.tabFocusRect)) display.Invalidate(display.tabFocusRect);
    return;
  }
  if (index == kPropertySoundBufferTime) {
    soundBufferTime = ToInt32(v);
    return;
  }
  if (!obj) return;
  MATRIX& m = obj->xform.mat;
  switch (index) {
    case kPropertyX:
    case kPropertyY: {
      // Example: _x = 12.5 stores 250 in tx.
      int32_t t = ToInt32(v * 20);
      int32_t& field = index == kPropertyX ? m.tx : m.ty;
      if (field != t) {
        field = t;
        display.MarkDirty(obj);
      }
      obj->puppet = 1;
      break;
    }
    case kPropertyXScale: {
      int32_t s = ToInt32(v / 100 * 65536);
      int32_t cur = PointLength(m.a, m.b);
      // A difference of 16 or less in 16.16 (under 0.03 percent) leaves the matrix alone;
      // otherwise the column is rebuilt at the new length along its current angle, so the rotation
      // is kept.
      if (s - cur > 16 || cur - s > 16) {
        SFIXED th = AngleOf(m.a, m.b);
        m.a = MulShift(s, FixedCos(th));
        m.b = MulShift(s, FixedSin(th));
        display.MarkDirty(obj);
      }
      obj->puppet = 1;
      break;
    }
    case kPropertyYScale: {
      int32_t s = ToInt32(v / 100 * 65536);
      int32_t cur = PointLength(m.c, m.d);
      if (s - cur > 16 || cur - s > 16) {
        // The y column's angle is taken from (d, -c), the same convention the rotation case uses,
        // and c and d are rebuilt from it at the new length.
        SFIXED ph = AngleOf(m.d, -m.c);
        m.c = -MulShift(s, FixedSin(ph));
        m.d = MulShift(s, FixedCos(ph));
        display.MarkDirty(obj);
      }
      obj->puppet = 1;
      break;
    }
    case kPropertyAlpha: {
      // Example: _alpha 50 gives aMul 128 out of 256.
      int16_t mul = static_cast<int16_t>(ToInt32(v * 2.56));
      if (obj->xform.cxform.aMul != mul) {
        obj->xform.cxform.aMul = mul;
        obj->xform.cxform.RecomputeFlags();
        display.MarkDirty(obj);
      }
      obj->puppet = 1;
      break;
    }
    case kPropertyVisible: {
      // Unlike the other properties, _visible does not set puppet.
      uint8_t vis = v != 0;
      if (obj->visible != vis) {
        obj->visible = vis;
        display.MarkDirty(obj);
      }
      break;
    }
    case kPropertyRotation: {
      int32_t xs = PointLength(m.a, m.b), ys = PointLength(m.c, m.d);
      // th and ph are the current angles of the two columns. r2 keeps the skew ph - th while the x
      // column turns to r, and both columns keep their lengths.
      SFIXED th = AngleOf(m.a, m.b), ph = AngleOf(m.d, -m.c);
      SFIXED r = ToInt32(v * 65536);
      SFIXED r2 = ph + r - th;
      m.a = MulShift(xs, FixedCos(r));
      m.b = MulShift(xs, FixedSin(r));
      m.c = -MulShift(ys, FixedSin(r2));
      m.d = MulShift(ys, FixedCos(r2));
      display.MarkDirty(obj);
      obj->puppet = 1;
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------- running

class ActionRunner {
 public:
  explicit ActionRunner(SPlayer* p) : sp(p) {}
  SPlayer* sp;
  // URL requests collected during the run; DoActions sends them only after Run has returned.
  DeferredRequest requests[kMaxDeferredRequests] = {};
  int nRequests = 0;
  // Actions executed in this run across every list and call frame, compared with
  // kMaxActionsPerRun.
  long count = 0;
  bool stop = false;
  // Live heap bytes at the start of the run; RunList stops the movie once the run has grown the
  // heap by more than kMaxRunMemory.
  size_t startBytes = SwfLiveBytes();
  // Per call frame: the list to resume after a Call.
  struct Resume {
    // active marks a frame whose current list was interrupted by a Call, and pos is the record
    // after that Call, where the list resumes once the called frame's queue is done.
    bool active;
    int32_t pos;
  } resume[DisplayList::kMaxCallFrames] = {};

  void Run();
  // Runs the list of the queue entry at idx from pos; returns true when a Call switched frames.
  bool RunList(int frame, uint32_t idx, int32_t pos, bool resumed);
  void Defer(char* url, char* target, char* post, int flags);
  bool FrameExpression(ScriptThread* target, const char* expr, ScriptThread** thread, int* frame);
  SObject* ObjectOf(ScriptThread* target) {
    return target ? target->rootObject : sp->player.rootObject;
  }
  ScriptThread* ResolvePath(ScriptThread* target, const char* path) {
    if (!*path) return target;
    return sp->ResolveTarget(ObjectOf(target), path);
  }
  bool Call(int frame, ScriptThread* target, const char* expr);
  void GetUrl2(ScriptThread* target, int flags);
  void Clone(ScriptThread* target);
  void EndDrag();
};

// Takes ownership of all three strings, and frees them when the table is full.
void ActionRunner::Defer(char* url, char* target, char* post, int flags) {
  if (nRequests >= kMaxDeferredRequests) {
    SwfFree(url);
    SwfFree(target);
    SwfFree(post);
    return;
  }
  requests[nRequests++] = {url, target, post, flags};
}

// Parses '[path:]frame', where frame is a 1-based number or a label, and sets *thread and the
// 0-based *frame. Example: 'a:3' gives a's thread and frame 2; '0', a negative number, an unknown
// label or an unresolved path return false.
bool ActionRunner::FrameExpression(ScriptThread* target, const char* expr, ScriptThread** thread,
                                   int* frame) {
  const char* rest = expr;
  ScriptThread* t = target ? target : &sp->player;
  const char* colon = std::strchr(expr, ':');
  if (colon) {
    char* path = SwfStrDupLen(expr, static_cast<size_t>(colon - expr));
    t = path ? sp->ResolveTarget(ObjectOf(target), path) : nullptr;
    SwfFree(path);
    if (!t) return false;
    rest = colon + 1;
  }
  const char* p = rest;
  if (*p == '+' || *p == '-') ++p;
  // An empty frame part is not a number and goes to the label lookup.
  bool integer = *p != 0;
  for (const char* q = p; *q; ++q)
    if (*q < '0' || *q > '9') integer = false;
  int index;
  if (integer) {
    long v = 0;
    for (const char* q = p; *q; ++q)
      if (v < 1000000000L) v = v * 10 + (*q - '0');
    if (*rest == '-') v = -v;
    index = static_cast<int>(v) - 1;
  } else {
    index = t->FindLabel(rest);
  }
  if (index < 0) return false;
  *thread = t;
  *frame = index;
  return true;
}

// Queues the DoAction lists of the target frame as a new call frame without moving the timeline.
// The tags of t's script are read from startPos, and only DoActions after the n-th ShowFrame and
// before the next one are kept. Returns false for a bad frame expression, a call stack already
// past 255 entries or a failed allocation.
bool ActionRunner::Call(int frame, ScriptThread* target, const char* expr) {
  DisplayList& d = sp->display;
  ScriptThread* t;
  int n;
  if (d.actionCallStackTop > 255 || !FrameExpression(target, expr, &t, &n)) return false;
  ActionList* q = new (std::nothrow) ActionList;
  if (!q) return false;
  if (!q->Init()) {
    delete q;
    return false;
  }
  SParser r;
  int32_t limit = t->limit;
  r.Attach(t->script, t->startPos, limit);
  int shown = 0;
  for (;;) {
    int code = r.ReadTagHeader(t->len);
    if (code < 0) break;
    if (code == stagShowFrame) {
      // Example: n = 2 passes the actions of frames 0 and 1 and stops at the third ShowFrame.
      if (shown == n) break;
      ++shown;
    } else if (code == stagDoAction && shown == n) {
      q->Push(r.script + r.pos, t);
    }
    r.pos = r.tagEnd;
  }
  (void)frame;
  ActionContext& c = d.actionCallStack[d.actionCallStackTop];
  c.actionList = q;
  c.targetThread = nullptr;
  c.useTarget = 0;
  // The new frame's queue starts from its first list; RunList marks the caller's frame for
  // resumption after this returns true.
  resume[d.actionCallStackTop].active = false;
  ++d.actionCallStackTop;
  return true;
}

// Pops the target and then the URL, and defers the request. Bit 0x40 of flags marks a sprite
// target: it is cleared when the target turns out to be a level, and sprite targets are rewritten
// as their full TargetPath. The method in the low bits decides where the target's variables go: 1
// adds them to the URL as a query, 2 sends them as the post body.
void ActionRunner::GetUrl2(ScriptThread* target, int flags) {
  char* targetText = sp->PopText();
  char* url = sp->PopText();
  int method = (flags & 0x40) ? (flags & 0x3F) : (flags & 0x80) ? (flags & 0x7F) : flags;
  if (flags & 0x40) {
    ScriptThread* t = ResolvePath(target, targetText);
    int level = LevelNumber(targetText);
    bool spriteTarget = false;
    if (level == -1) {
      // '/' is rewritten as the path of the timeline it resolves to, with a bare '/' path becoming
      // '_level0', and is sent as a level rather than a sprite.
      if (std::strcmp(targetText, "/") == 0) {
        flags &= ~0x40;
        SObject* o = t ? t->rootObject : nullptr;
        char* path = o ? sp->TargetPath(o) : nullptr;
        SwfFree(targetText);
        if (path && std::strcmp(path, "/") == 0) {
          SwfFree(path);
          targetText = SwfStrDup("_level0");
        } else {
          targetText = path ? path : SwfStrDup("_level0");
        }
      } else {
        spriteTarget = true;
      }
    } else {
      const char* slash = std::strchr(targetText, '/');
      // A level name followed by a non-empty sprite path such as '_level1/a' is a sprite target;
      // '_level1' or '_level1/' is a level.
      if (slash && slash[1])
        spriteTarget = true;
      else
        flags &= ~0x40;
    }
    if (spriteTarget) {
      // A sprite target that does not resolve drops the whole request.
      if (!t || !t->rootObject) {
        SwfFree(targetText);
        SwfFree(url);
        return;
      }
      char* path = sp->TargetPath(t->rootObject);
      SwfFree(targetText);
      targetText = path ? path : SwfStrDup("");
      // A sprite path that resolves to a level root, either '/' or a bare '_levelN', is sent as a
      // level instead.
      if (targetText && (std::strcmp(targetText, "/") == 0 ||
                         (LevelNumber(targetText) >= 0 && !std::strchr(targetText, '/')))) {
        if (std::strcmp(targetText, "/") == 0) {
          SwfFree(targetText);
          targetText = SwfStrDup("_level0");
        }
        flags &= ~0x40;
      }
    }
  }
  char* post = nullptr;
  if (method == 1 && target && target->firstVariable) {
    char* vars = EncodeVariables(target);
    if (vars && url) {
      const char* scheme = std::strstr(url, "://");
      bool addSlash = scheme && !std::strchr(scheme + 3, '/');
      size_t size = std::strlen(url) + std::strlen(vars) + 3;
      char* full = static_cast<char*>(SwfAlloc(size));
      if (full) {
        std::snprintf(full, size, "%s%s?%s", url, addSlash ? "/" : "", vars);
        SwfFree(url);
        url = full;
      }
    }
    SwfFree(vars);
  } else if (method == 2) {
    post = target ? EncodeVariables(target) : nullptr;
  }
  Defer(url, targetText, post, flags);
}

// Pops the depth, the new name and the source path, then places a copy of the source under the
// same parent at that depth, replacing whatever is there. The copy takes the source's character,
// matrix, color transform and clip depth, ratio 0xFFFF and the new name. A negative depth, an
// unresolved path, a level root or the source's own depth leave everything unchanged.
void ActionRunner::Clone(ScriptThread* target) {
  double depthValue = sp->PopNumber();
  char* name = sp->PopText();
  char* path = sp->PopText();
  int32_t depth = ToInt32(depthValue);
  ScriptThread* t = depth >= 0 ? ResolvePath(target, path) : nullptr;
  SObject* src = t ? t->rootObject : nullptr;
  if (src && src->parent && src->character && src->character->type != rootChar &&
      !(src->depth == static_cast<uint16_t>(depth))) {
    DisplayList& d = sp->display;
    SObject* parent = src->parent;
    PlaceInfo info;
    info.Clear();
    info.flags = splaceCharacter | splaceMatrix | splaceRatio | splaceName;
    info.character = src->character;
    info.mat = src->xform.mat;
    if (!src->xform.cxform.IsIdentity()) {
      info.cxform = src->xform.cxform;
      info.flags |= splaceColorTransform;
    }
    if (src->clipDepth) {
      info.clipDepth = src->clipDepth;
      info.flags |= splaceDefineClip;
    }
    info.ratio = 0xFFFF;
    info.depth = static_cast<uint16_t>(depth);
    info.name = name;
    SCharacter* copy = nullptr;
    // A loaded movie gets its own copy of the character record, flagged splaceCloneMovie.
    if (src->character->type == loadedMovieChar) {
      copy = static_cast<SCharacter*>(SwfAlloc(sizeof(SCharacter)));
      if (copy) {
        *copy = *src->character;
        copy->next = nullptr;
        info.character = copy;
        info.flags |= splaceCloneMovie;
      }
    }
    // The target depth is cleared first; if a loaded movie's character copy could not be made,
    // only that removal happens, and a failed PlaceObject frees the copy.
    d.RemoveObject(parent, static_cast<uint16_t>(depth));
    if (!copy && src->character->type == loadedMovieChar) {
      // nothing to place
    } else if (!d.PlaceObject(parent, info) && copy) {
      SwfFree(copy);
    }
  }
  SwfFree(name);
  SwfFree(path);
}

// Finds what lies under the mouse with the dragged object hidden, so the hit test cannot return
// the object itself, and stores that object's target path as dropTarget before ending the drag.
void ActionRunner::EndDrag() {
  SObject* obj = sp->dragObject;
  if (!obj) return;
  uint8_t vis = obj->visible;
  obj->visible = 0;
  SObject* hit = nullptr;
  SPOINT pt = sp->mousePt;
  if (sp->display.antialias) {
    pt.x *= 4;
    pt.y *= 4;
  }
  FindObjectUnder(&sp->display.root, &hit, &sp->display.camera, pt);
  obj->visible = vis;
  SwfFree(obj->dropTarget);
  obj->dropTarget = nullptr;
  if (hit && hit->thread && hit->thread->rootObject)
    obj->dropTarget = sp->TargetPath(hit->thread->rootObject);
  sp->dragging = 0;
  sp->dragObject = nullptr;
}

// Interprets one queued list from startPos. Each record is a code byte, plus a 16-bit length for
// codes 0x80 and up, and the reader moves to the end of that declared length, so codes the switch
// does not handle and data it does not read are stepped over. Returns true only when a Call pushed
// a new frame, after saving where this list continues; a 0 code, a vanished list or a reached
// limit return false.
bool ActionRunner::RunList(int frame, uint32_t idx, int32_t startPos, bool resumed) {
  DisplayList& d = sp->display;
  ActionContext* f = &d.actionCallStack[frame];
  ActionList* q = f->actionList;
  const uint8_t* list = q->actions[idx & q->mask];
  ScriptThread* owner = q->threads[idx & q->mask];
  // A list needs an owner whose movie bytes are present, because reading is bounded by the end of
  // that buffer.
  if (!list || !owner || !owner->player || !owner->player->buffer) return false;
  // A fresh list starts with no SetTarget, while a resumed one keeps the target set before its
  // Call.
  if (!resumed) {
    f->useTarget = 0;
    f->targetThread = nullptr;
  }
  ScriptPlayer* movie = owner->player;
  SParser r;
  r.Attach(list, startPos, static_cast<int32_t>((movie->buffer + movie->bufferSize) - list));
  int skip = 0;
  for (;;) {
    // The list's owner went away (its bytes may be gone): stop here.
    if (!q->actions[idx & q->mask]) return false;
    f = &d.actionCallStack[frame];
    int code = r.GetByte();
    if (code == 0) return false;
    int32_t length = code >= 0x80 ? r.GetWord() : 0;
    int32_t dataPos = r.pos;
    int32_t next = dataPos + length;
    // Actions apply to the SetTarget result when one is set, which is nullptr when the path did
    // not resolve, and otherwise to the list's owner.
    ScriptThread* target = f->useTarget ? f->targetThread : owner;
    bool called = false;
    // After a WaitForFrame, this many following records are dropped, each still stepped over by
    // its length.
    if (skip > 0) {
      --skip;
    } else {
      switch (code) {
        case kActionNextFrame:
          if (target) target->GotoFrame(target->curFrame + 1);
          break;
        case kActionPreviousFrame:
          if (target) target->GotoFrame(target->curFrame - 1);
          break;
        case kActionPlay:
          if (target) target->Play();
          break;
        case kActionStop:
          if (target) target->Stop();
          break;
        case kActionToggleQuality:
          sp->highQuality = !sp->highQuality;
          sp->UpdateView(2);
          break;
        case kActionAdd:
        case kActionSubtract:
        case kActionMultiply:
        case kActionDivide:
        case kActionEquals:
        case kActionLess: {
          // The top of the stack is the right operand, because b was pushed first. Example: push
          // 7, push 2, then Subtract gives 5.
          double a = sp->PopNumber(), b = sp->PopNumber();
          if (code == kActionAdd)
            sp->PushNumber(b + a);
          else if (code == kActionSubtract)
            sp->PushNumber(b - a);
          else if (code == kActionMultiply)
            sp->PushNumber(b * a);
          else if (code == kActionDivide) {
            if (a == 0)
              sp->PushText("#ERROR#");
            else
              sp->PushNumber(b / a);
          } else if (code == kActionEquals)
            sp->PushText(b == a ? "1" : "0");
          else
            sp->PushText(b < a ? "1" : "0");
          break;
        }
        case kActionAnd:
        case kActionOr: {
          // Both operands are truncated first, so 0.5 counts as false.
          double a = std::trunc(sp->PopNumber()), b = std::trunc(sp->PopNumber());
          bool v = code == kActionAnd ? (a != 0 && b != 0) : (a != 0 || b != 0);
          sp->PushText(v ? "1" : "0");
          break;
        }
        case kActionNot:
          sp->PushText(sp->PopNumber() == 0 ? "1" : "0");
          break;
        case kActionStringEquals:
        case kActionStringLess: {
          char* a = sp->PopText();
          char* b = sp->PopText();
          // Bytes are compared with strcmp, b against a, so pushing 'a' then 'b' and running
          // StringLess gives 1.
          int c = std::strcmp(b, a);
          sp->PushText((code == kActionStringEquals ? c == 0 : c < 0) ? "1" : "0");
          SwfFree(a);
          SwfFree(b);
          break;
        }
        case kActionStringLength:
        case kActionMBStringLength: {
          char* a = sp->PopText();
          // Both variants count bytes.
          sp->PushNumber(static_cast<double>(std::strlen(a)));
          SwfFree(a);
          break;
        }
        case kActionStringExtract:
        case kActionMBStringExtract: {
          int32_t count = ToInt32(sp->PopNumber());
          int32_t index = ToInt32(sp->PopNumber());
          char* text = sp->PopText();
          int32_t n = static_cast<int32_t>(std::strlen(text));
          // index is 1-based. Example: 'hello' with index 2 and count 3 gives 'ell'; a negative
          // count or one past the end takes the rest.
          int32_t from = index - 1;
          if (index <= 0) from = 0;  // also keeps index - 1 from wrapping
          if (from > n) from = n;
          int32_t take = (count < 0 || count > n - from) ? n - from : count;
          sp->PushOwned(SwfStrDupLen(text + from, static_cast<size_t>(take)));
          SwfFree(text);
          break;
        }
        case kActionPop:
        case kActionTrace:
          SwfFree(sp->PopText());
          break;
        case kActionToInteger: {
          double v = std::trunc(sp->PopNumber());
          // The truncated value passes through float, so integers above 2^24 lose precision:
          // 16777217 becomes 16777216.
          sp->PushNumber(static_cast<double>(static_cast<float>(v)));
          break;
        }
        case kActionGetVariable: {
          char* name = sp->PopText();
          char* value = sp->GetVariable(target, name);
          // An unknown variable pushes an empty string.
          sp->PushOwned(value ? value : SwfStrDup(""));
          SwfFree(name);
          break;
        }
        case kActionSetVariable: {
          char* value = sp->PopText();
          char* name = sp->PopText();
          sp->SetVariable(target, name, value);
          SwfFree(value);
          SwfFree(name);
          break;
        }
        case kActionSetTarget2:
        case kActionSetTarget: {
          // SetTarget2 takes the path from the stack and SetTarget from the record; an empty path
          // returns actions to the owner.
          char* popped = code == kActionSetTarget2 ? sp->PopText() : nullptr;
          const char* path = popped ? popped : r.GetString();
          if (*path) {
            f->useTarget = 1;
            // The path resolves from the owner's object, not from an earlier SetTarget.
            f->targetThread = sp->ResolveTarget(owner->rootObject, path);
          } else {
            f->useTarget = 0;
            f->targetThread = nullptr;
          }
          SwfFree(popped);
          break;
        }
        case kActionStringAdd: {
          char* a = sp->PopText();
          char* b = sp->PopText();
          size_t la = std::strlen(a), lb = std::strlen(b);
          // Too long a result is refused before it is made (PushOwned flags the run).
          char* s = la + lb > SPlayer::kMaxTextLength ? nullptr
                                                      : static_cast<char*>(SwfAlloc(la + lb + 1));
          if (!s && la + lb > SPlayer::kMaxTextLength) sp->overLimit = 1;
          if (s) {
            // b was lower on the stack, so it comes first: pushing 'ab' and then 'cd' gives
            // 'abcd'.
            std::memcpy(s, b, lb);
            std::memcpy(s + lb, a, la);
          }
          sp->PushOwned(s);
          SwfFree(a);
          SwfFree(b);
          break;
        }
        case kActionGetProperty: {
          // Pops the index and then the path; an unresolved path pushes ''.
          int index = ToInt32(sp->PopNumber());
          char* path = sp->PopText();
          ScriptThread* t = ResolvePath(target, path);
          sp->PushOwned(t ? sp->GetProperty(t, index) : SwfStrDup(""));
          SwfFree(path);
          break;
        }
        case kActionSetProperty: {
          // Pops the value, then the index, then the path.
          char* value = sp->PopText();
          int index = ToInt32(sp->PopNumber());
          char* path = sp->PopText();
          ScriptThread* t = ResolvePath(target, path);
          if (t) sp->SetProperty(t, index, value);
          SwfFree(value);
          SwfFree(path);
          break;
        }
        case kActionCloneSprite:
          Clone(target);
          break;
        case kActionRemoveSprite: {
          char* path = sp->PopText();
          ScriptThread* t = ResolvePath(target, path);
          SObject* o = t ? t->rootObject : nullptr;
          // Only objects deeper than 16383 that have a parent are removed; a level root unloads
          // its level instead.
          if (o && o->depth > 16383 && o->parent) {
            if (o->character && o->character->type == rootChar)
              sp->UnloadLevel(o->depth);
            else
              d.RemoveObject(o->parent, o->depth);
          }
          SwfFree(path);
          break;
        }
        case kActionStartDrag: {
          char* path = sp->PopText();
          // Pops path, lock and constrain, and then y2, x2, y1 and x1 only when constrain is
          // exactly 1; the bounds are given in pixels and stored in twips.
          double lock = sp->PopNumber();
          double constrain = sp->PopNumber();
          double y2 = 0, x2 = 0, y1 = 0, x1 = 0;
          if (constrain == 1) {
            y2 = sp->PopNumber();
            x2 = sp->PopNumber();
            y1 = sp->PopNumber();
            x1 = sp->PopNumber();
          }
          ScriptThread* t = ResolvePath(target, path);
          SObject* o = t ? t->rootObject : nullptr;
          if (o) {
            sp->dragObject = o;
            sp->dragging = 1;
            o->puppet = 1;
            sp->dragStart = sp->mousePt;
            if (lock == 1) o->dragCenter = 1;
            if (constrain == 1)
              RectSet(ToInt32(x1 * 20), ToInt32(y1 * 20), ToInt32(x2 * 20), ToInt32(y2 * 20),
                      &o->dragConstraint);
            else
              RectSetEmpty(&o->dragConstraint);
          }
          SwfFree(path);
          break;
        }
        case kActionEndDrag:
          EndDrag();
          break;
        case kActionRandomNumber:
          sp->PushNumber(EngineRandom(ToInt32(sp->PopNumber())));
          break;
        case kActionCharToAscii:
        case kActionMBCharToAscii: {
          char* a = sp->PopText();
          // Pushes the first byte as 0 to 255; an empty string gives 0.
          sp->PushNumber(static_cast<unsigned char>(a[0]));
          SwfFree(a);
          break;
        }
        case kActionAsciiToChar:
        case kActionMBAsciiToChar: {
          int32_t n = ToInt32(sp->PopNumber());
          char s[3] = {0, 0, 0};
          // The multibyte variant writes codes above 255 as two bytes, high byte first.
          if (code == kActionMBAsciiToChar && n > 255) {
            s[0] = static_cast<char>((n >> 8) & 0xFF);
            s[1] = static_cast<char>(n & 0xFF);
          } else {
            s[0] = static_cast<char>(n & 0xFF);
          }
          sp->PushText(s);
          break;
        }
        case kActionGetTime:
          // Masked to 31 bits, so the pushed value is never negative.
          sp->PushNumber((EngineClock() - sp->startTime) & 0x7FFFFFFF);
          break;
        case kActionGotoFrame:
          // The record's frame number goes to GotoFrame unchanged, whereas GotoFrame2's expression
          // is 1-based.
          if (target) target->GotoFrame(r.GetWord());
          break;
        case kActionGetUrl: {
          const char* url = r.GetString();
          const char* tgt = r.GetString();
          // The strings are copied because the record's strings lie in the movie buffer.
          Defer(SwfStrDup(url), SwfStrDup(tgt), nullptr, 0);
          break;
        }
        case kActionWaitForFrame: {
          int frameIndex = r.GetWord();
          int skipCount = r.GetByte();
          if (target && target->player && target->player->numFramesComplete < frameIndex)
            skip = skipCount;
          break;
        }
        case kActionGoToLabel: {
          const char* label = r.GetString();
          if (target) {
            int n = target->FindLabel(label);
            if (n >= 0) target->GotoFrame(n);
          }
          break;
        }
        case kActionWaitForFrame2: {
          int skipCount = r.GetByte();
          char* expr = sp->PopText();
          ScriptThread* t;
          int n;
          if (target && FrameExpression(target, expr, &t, &n) && t->player &&
              t->player->numFramesComplete < n)
            skip = skipCount;
          SwfFree(expr);
          break;
        }
        case kActionPush: {
          int type = r.GetByte();
          if (type == kPushString) {
            // A push of any other type pushes nothing, and the record is still stepped over by its
            // length.
            sp->PushText(r.GetString());
          } else if (type == kPushFloat) {
            uint32_t bitsValue = r.GetDWord();
            float fv;
            std::memcpy(&fv, &bitsValue, 4);
            // The 4 bytes are read as a float and printed through NumberToText, so a float's
            // rounding shows up in its digits.
            sp->PushNumber(fv);
          }
          break;
        }
        case kActionJump:
          // The signed offset counts from the end of this record, so 0 continues with the next
          // record.
          next += static_cast<int16_t>(r.GetWord());
          break;
        case kActionGetUrl2:
          GetUrl2(target, r.GetByte());
          break;
        case kActionIf: {
          int16_t offset = static_cast<int16_t>(r.GetWord());
          // Text that is not a number reads as 0 and does not branch.
          if (sp->PopNumber() != 0) next += offset;
          break;
        }
        case kActionCall: {
          char* expr = sp->PopText();
          // When Call pushed a frame, RunList saves its place and returns after this record.
          called = Call(frame, target, expr);
          SwfFree(expr);
          break;
        }
        case kActionGotoFrame2: {
          int play = r.GetByte();
          char* expr = sp->PopText();
          ScriptThread* t;
          int n;
          if (FrameExpression(target, expr, &t, &n)) {
            // Plays only when the play byte is not zero; an expression that does not resolve does
            // nothing.
            t->GotoFrame(n);
            if (play) t->Play();
          }
          SwfFree(expr);
          break;
        }
        default:
          break;
      }
    }
    // The limits are checked after every record, skipped ones included, and actionsAborted makes
    // later DoActions calls empty their queue without running it.
    if (count >= kMaxActionsPerRun) {
      sp->actionsAborted = 1;
      stop = true;
      return false;
    }
    // Going over a text limit or the run's memory budget stops the movie through StopAsBroken.
    if (sp->overLimit || SwfLiveBytes() > startBytes + SPlayer::kMaxRunMemory) {
      sp->StopAsBroken();
      stop = true;
      return false;
    }
    ++count;
    // Moves to the record end computed before the action ran, plus any Jump or If offset.
    r.pos = next;
    r.InitBits();
    // The caller's frame records the next record, so Run can continue this list once the callee's
    // queue is empty.
    if (called) {
      resume[frame].active = true;
      resume[frame].pos = next;
      return true;
    }
  }
}

// Drives the call stack. Frame 0 is the display's own queue, and each Call pushes a frame that Run
// switches to at once. A nested frame whose queue empties is freed and popped, and the frame below
// resumes its interrupted list. The loop ends when frame 0 empties or a limit stops the run.
void ActionRunner::Run() {
  DisplayList& d = sp->display;
  d.actionCallStackTop = 1;
  d.actionCallStack[0] = {&d.actionList, nullptr, 0};
  resume[0].active = false;
  while (d.actionCallStackTop > 0 && !stop) {
    int frame = d.actionCallStackTop - 1;
    ActionList* q = d.actionCallStack[frame].actionList;
    bool switched = false;
    while (q->start != q->end && !stop) {
      uint32_t idx = q->start;
      // A resumed list continues after its Call instead of from the start, and the flag is cleared
      // so the next list starts fresh.
      bool resumed = resume[frame].active;
      int32_t pos = resumed ? resume[frame].pos : 0;
      resume[frame].active = false;
      // An entry with a null list is passed over. start moves on only after a list finishes, so a
      // list interrupted by a Call stays at the head until it resumes.
      if (q->actions[idx & q->mask] && RunList(frame, idx, pos, resumed)) {
        switched = true;
        break;
      }
      ++q->start;
    }
    if (switched) continue;
    // Frame 0's queue belongs to the display and is not freed.
    if (frame == 0) break;
    q->Free();
    delete q;
    d.actionCallStack[frame].actionList = nullptr;
    --d.actionCallStackTop;
  }
  // An abort leaves nested queues behind.
  while (d.actionCallStackTop > 1) {
    ActionContext& c = d.actionCallStack[--d.actionCallStackTop];
    if (c.actionList) {
      c.actionList->Free();
      delete c.actionList;
      c.actionList = nullptr;
    }
  }
  // A stopped run discards whatever remains in frame 0's queue.
  if (stop) d.actionList.start = d.actionList.end;
  d.actionCallStackTop = 0;
}

// Marks actions as aborted, sets the main movie's playing to 0 and sets its streamError and result
// to -1.
void SPlayer::StopAsBroken() {
  actionsAborted = 1;
  player.playing = 0;
  player.streamError = -1;
  player.result = -1;
}

// Runs the queued actions. Nothing runs unless running is set; after an abort the queue is emptied
// instead; while actionDepth is nonzero a nested call returns at once and leaves its entries to
// the run in progress. Each run starts with a fresh text budget and a cleared overLimit.
void SPlayer::DoActions() {
  if (!running) return;
  if (actionsAborted) {
    display.actionList.start = display.actionList.end = 0;
    return;
  }
  if (actionDepth) return;
  ++actionDepth;
  textBytesLeft = kMaxTextBytesPerRun;
  overLimit = 0;
  ActionRunner* run = new (std::nothrow) ActionRunner(this);
  if (!run) {
    --actionDepth;
    return;
  }
  run->Run();
  --actionDepth;
  // Deferred requests go out only after Run has returned and actionDepth has dropped back.
  for (int i = 0; i < run->nRequests; ++i) {
    DeferredRequest& q = run->requests[i];
    // A request missing its URL or target is not sent; all three strings are freed either way.
    if (q.url && q.target) GetUrl(q.url, q.target, q.post, q.flags);
    SwfFree(q.url);
    SwfFree(q.target);
    SwfFree(q.post);
  }
  delete run;
}

}  // namespace swf
