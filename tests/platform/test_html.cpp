// The one HTML builder and the program's label: every value lands escaped for its place in
// the template, fragments nest without a second escaping, and labels show text as typed.
#include "platform/Html.h"
#include "platform/Label.h"

#include <QTextDocument>
#include <gtest/gtest.h>

using platform::Html;

namespace {
// Builds a QString from a UTF-8 literal.
QString S(const char* s) { return QString::fromUtf8(s); }
}  // namespace

// Each case puts a value into a different place in a template and compares the exact markup that
// comes out.
TEST(Html, EachPlaceEscapesItsWay) {
  struct Case {
    const char* what;
    Html built;
    QString expected;
  };
  // Holds every HTML metacharacter. As element text, < becomes &lt;, & becomes &amp;, " becomes
  // &quot; and ' becomes &#39;.
  const QString hostile = S(R"(<b>x</b> & "q" 'a')");
  const Case cases[] = {
      {"element text", Html::build("<p>%1</p>", hostile),
       S("<p>&lt;b&gt;x&lt;/b&gt; &amp; &quot;q&quot; &#39;a&#39;</p>")},
      {"an entity stays its characters", Html::build("<p>%1</p>", S("&lt;")), S("<p>&amp;lt;</p>")},
      {"double-quoted attribute", Html::build(R"(<a title="%1">t</a>)", S(R"(" onclick="x)")),
       S(R"(<a title="&quot; onclick=&quot;x">t</a>)")},
      {"single-quoted attribute", Html::build("<a title='%1'>t</a>", S("' onmouseover='x")),
       S("<a title='&#39; onmouseover=&#39;x'>t</a>")},
      {"http address", Html::build(R"(<img src="%1">)", S("http://h/a.png?x=1&y=2")),
       S(R"(<img src="http://h/a.png?x=1&amp;y=2">)")},
      {"https address", Html::build(R"(<a href="%1">t</a>)", S("HTTPS://h/")),
       S(R"(<a href="HTTPS://h/">t</a>)")},
      {"relative address", Html::build(R"(<img src="%1">)", S("pics/a b.png")),
       S(R"(<img src="pics/a b.png">)")},
      {"javascript: dropped", Html::build(R"(<a href="%1">t</a>)", S("javascript:alert(1)")),
       S(R"(<a href="">t</a>)")},
      {"hidden javascript: dropped", Html::build(R"(<a href="%1">t</a>)", S(" Java\tScRipt:1")),
       S(R"(<a href="">t</a>)")},
      {"data: dropped", Html::build(R"(<img src="%1">)", S("data:text/html,<script>")),
       S(R"(<img src="">)")},
      {"vbscript: dropped", Html::build(R"(<img src='%1'>)", S("vbscript:x")), S("<img src=''>")},
      {"file: dropped", Html::build(R"(<img src="%1">)", S("file:///etc/passwd")),
       S(R"(<img src="">)")},
      {"a path after the template's scheme", Html::build(R"(<img src="file://%1">)", S("/a/\"b.png")),
       S(R"(<img src="file:///a/&quot;b.png">)")},
      {"script string in an element",
       Html::build("<script>var s = '%1';</script>", S("</script><script>x()</script>'\"")),
       S(R"(<script>var s = '\u003c/script\u003e\u003cscript\u003ex()\u003c/script\u003e\u0027\u0022';</script>)")},
      {"line separator in a script string", Html::build("<script>f(\"%1\")</script>",
                                                        QString::fromUtf16(u"a\u2028b")),
       S(R"(<script>f("a\u2028b")</script>)")},
      {"script string in an on attribute", Html::build(R"x(<a onclick="f('%1')">t</a>)x", S("');x('")),
       S(R"x(<a onclick="f('\u0027);x(\u0027')">t</a>)x")},
      {"script outside a string: nothing", Html::build("<script>f(%1)</script>", S("x()")),
       S("<script>f()</script>")},
      {"unquoted attribute: nothing", Html::build("<img src=%1>", S("x onerror=y")), S("<img src=>")},
      {"tag name: nothing", Html::build("<%1>", S("script")), S("<>")},
      {"style takes numbers only", Html::build(R"(<p style="top:%1px;%2;z-index:%3">t</p>)", 12, S("x:url(j)"), S("7")),
       S(R"(<p style="top:12px;;z-index:7">t</p>)")},
      {"numbers", Html::build("<p>%1 %2</p>", 5, qint64(1) << 40), S("<p>5 1099511627776</p>")},
      {"a value used twice", Html::build(R"(<i class="%1">%1</i>)", S("<")),
       S(R"(<i class="&lt;">&lt;</i>)")},
      {"a fragment nests as it is",
       Html::build("<p>%1: %2</p>", Html::build(R"(<a class="person" uid="%1">%2</a>)", 7, S("<b>")),
                   S("<i>")),
       S(R"(<p><a class="person" uid="7">&lt;b&gt;</a>: &lt;i&gt;</p>)")},
      {"a fragment in an attribute is text",
       Html::build(R"(<a title="%1">t</a>)", Html::build("<b>%1</b>", S("&"))),
       S(R"(<a title="&lt;b&gt;&amp;amp;&lt;/b&gt;">t</a>)")},
      {"texts joined", Html::text(S("<a>")) + Html::build("<br>"), S("&lt;a&gt;<br>")},
      {"empty and missing", Html::build("<p>%1|%2</p>", QString(), S("")), S("<p>|</p>")},
      {"a placeholder without a value", Html::build("<p>%1%2</p>", S("a")), S("<p>a</p>")},
      {"a percent sign that is no placeholder", Html::build("<p style=\"w:100%\">%1%</p>", 3),
       S("<p style=\"w:100%\">3%</p>")},
  };
  // A built Html in element text goes in unescaped, but in an attribute it is escaped as text, so
  // its &amp; becomes &amp;amp;. Null or empty values and missing values leave nothing, a repeated
  // %1 fills both places, and a % not followed by a digit stays as it is.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.built.markup(), c.expected);
  }
}

// Each hostile string goes through three nested builds and is parsed by QTextDocument, and the
// plain text must equal the input. Escaping twice would leave visible entities, and escaping too
// little would lose characters to tags.
TEST(Html, TextReadsBackLiterallyAfterNestingAndRendering) {
  const QStringList hostile = {
      S("<b>x</b>"), S("<img src=x>"), S("<a href=javascript:1>t</a>"), S("&lt;"), S("\"'"),
      S("</script>"), QString::fromUtf16(u"\u202eabc\u202c"), QString(10000, QChar('w')),
  };
  for (const QString& s : hostile) {
    SCOPED_TRACE(s.left(40).toStdString());
    const Html inner = Html::build(R"(<span class="n">%1</span>)", s);
    // The inner Html nests as a fragment inside <p> and then <div>, so neither level escapes it
    // again.
    const Html outer = Html::build("<div>%1</div>", Html::build("<p>%1</p>", inner));
    QTextDocument doc;
    doc.setHtml(outer.markup());
    // Direction marks come back inside the isolate that keeps them from the words around.
    EXPECT_EQ(doc.toPlainText(), platform::isolated(s));
  }
}

// safeUrl returns allowed addresses unchanged. "a/b:c" passes because its colon comes after a
// slash, so it does not read as a scheme.
TEST(Html, UrlsKeepHttpAndRelativeOnly) {
  for (const char* ok : {"http://a/b", "https://a/b?c#d", "/abs/path", "rel.png", "//host/x", "?q=1",
                         "#frag", "a/b:c"})
    EXPECT_EQ(platform::safeUrl(S(ok)), S(ok)) << ok;
  // Any other scheme, in any case, split by a newline or led by a control character, returns a
  // null QString.
  for (const char* bad : {"javascript:1", "JAVASCRIPT:1", "java\nscript:1", "\x01javascript:1",
                          "data:image/png;base64,AA", "vbscript:1", "file:///x", "ftp://x", "about:blank",
                          "mailto:a@b", "blob:http://x/1"})
    EXPECT_EQ(platform::safeUrl(S(bad)), QString()) << bad;
}

// setText and the text constructor both leave the label in plain text, so markup in the string
// shows literally. Only setRichText, given a built Html, switches the label to rich text.
TEST(Label, ShowsTextAsTypedUntilGivenBuiltMarkup) {
  platform::Label label;
  label.setText(S("a<b>c</b>"));
  EXPECT_EQ(label.textFormat(), Qt::PlainText);
  EXPECT_EQ(label.text(), S("a<b>c</b>"));
  platform::Label withText(S("<img src=x>"));
  EXPECT_EQ(withText.textFormat(), Qt::PlainText);
  EXPECT_EQ(withText.text(), S("<img src=x>"));

  platform::setRichText(&label, Html::build("<b>%1</b>", S("<i>")));
  EXPECT_EQ(label.textFormat(), Qt::RichText);
  // The <i> value arrives as &lt;i&gt;, so the label shows those characters rather than italics.
  EXPECT_EQ(label.text(), S("<b>&lt;i&gt;</b>"));
}
