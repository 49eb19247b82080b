// Chat pane page: the program appends lines with appendSeed(html) and empties the pane with
// clear(). Lines are mark-up built by the program; names and texts in them are escaped there.
(function () {
  "use strict";

  // A pane left open all night keeps only its most recent lines.
  var MAX_LINES = 300;
  var box = null;
  var scrollQueued = false;
  var appended = 0;

  function seedsBox() {
    if (!box) box = document.getElementById("seeds");
    return box;
  }

  function scrollSoon() {
    if (scrollQueued) return;
    scrollQueued = true;
    setTimeout(function () {
      scrollQueued = false;
      var root = document.scrollingElement || document.documentElement;
      root.scrollTop = root.scrollHeight;
    }, 0);
  }

  // Addresses the program reads back: the last path component "word:rest".
  function go(word, rest) {
    window.location.href = word + ":" + encodeURIComponent(rest);
  }

  // A picture that fails (a mount picture the image host lacks) leaves nothing in its line,
  // not the broken-picture mark.
  document.addEventListener("error", function (e) {
    var t = e.target;
    if (t && t.tagName === "IMG") t.style.display = "none";
  }, true);

  window.appendSeed = function (html) {
    var b = seedsBox();
    var line = document.createElement("div");
    line.className = "seed";
    line.innerHTML = html;
    b.appendChild(line);
    appended++;
    var extra = b.childNodes.length - MAX_LINES;
    while (extra-- > 0) b.removeChild(b.firstChild);
    scrollSoon();
  };

  window.clear = function () {
    var b = seedsBox();
    while (b.firstChild) b.removeChild(b.firstChild);
  };

  window.initGiftInfo = function () {
    var $ = window.jQuery;
    if (!$) return;
    $("#giftInfo").prop("hidden", false);
    $("#giftInfo a.house").on("click", function (e) {
      e.preventDefault();
      go("onEnterHouse", "1");
    });
    $("#giftInfo a.recharge").on("click", function (e) {
      e.preventDefault();
      go("onEnterRecharge", "1");
    });
  };

  window.toggleUserWelcome = function (show) {
    var $ = window.jQuery;
    if ($) $("#welcome").prop("hidden", !show);
    else document.getElementById("welcome").hidden = !show;
  };

  // For the program's checks: the lines as text.
  window.seedCount = function () {
    return seedsBox().childNodes.length;
  };
  window.seedsAppended = function () {
    return appended;
  };
  window.seedTexts = function () {
    var out = [];
    var nodes = seedsBox().childNodes;
    for (var i = 0; i < nodes.length; i++) out.push(nodes[i].textContent);
    return out;
  };

  document.addEventListener("click", function (e) {
    var a = e.target && e.target.closest ? e.target.closest("a") : null;
    if (!a || !seedsBox().contains(a)) return;
    e.preventDefault();
    if (a.classList.contains("person") || a.classList.contains("personEnter")) {
      var uid = a.getAttribute("uid");
      if (uid === null) return; // names without a user open no card
      // Each field escaped twice: the program splits on ":" and "|" after one decoding, so a
      // name holding them (or "%", "#", "/") still arrives whole.
      var field = function (s) { return encodeURIComponent(encodeURIComponent(s)); };
      window.location.href = "kavuno_seed:" + field(a.textContent) + "%7C" + field(uid);
    } else if (a.classList.contains("charge")) {
      go("kavuno_charge", "1");
    } else if (a.classList.contains("login")) {
      go("kavuno_login", "1");
    }
  });
})();
