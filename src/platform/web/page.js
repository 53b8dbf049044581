// The page's side of the game (linked in front of the generated script with --pre-js): the
// IndexedDB-backed store folder, read back before main() and written back after each write,
// and the journal of writes not yet there;
// the page's query as options; the share sheet; and window.vornel, the driver's commands for
// the page's script (docs/web.md).

Module.canvas = Module.canvas || document.getElementById("canvas");

// ?language=French&seed=1 -> --language French --seed 1 (flags without a value: ?ads=manual).
Module.arguments = Module.arguments || (function () {
  const args = [];
  new URLSearchParams(location.search).forEach(function (value, key) {
    if (!/^[a-z][a-z-]*$/.test(key)) return;
    args.push("--" + key);
    if (value !== "") args.push(value);
  });
  return args;
})();

Module.preRun = [].concat(Module.preRun || [], [function () {
  FS.mkdir("/store");
  FS.mount(IDBFS, {}, "/store");
  addRunDependency("vornel-store");
  FS.syncfs(true, function (err) {
    if (err) console.error("vornel-xo: the store could not be read back from IndexedDB", err);
    removeRunDependency("vornel-store");
  });
}]);

(function () {
  // The journal: every write the game made, in order, kept in localStorage (which takes it at
  // once and keeps it when the tab closes) until a write-back that started after it has ended.
  const JOURNAL = "vornel-xo:journal";
  let journal = [];
  try { journal = JSON.parse(localStorage.getItem(JOURNAL) || "[]"); } catch (e) { journal = []; }
  if (!Array.isArray(journal)) journal = [];
  function keep() {
    try {
      if (journal.length) localStorage.setItem(JOURNAL, JSON.stringify(journal));
      else localStorage.removeItem(JOURNAL);
    } catch (e) {
      // No localStorage (a private window, say): IndexedDB's write-back alone.
    }
  }
  Module.vornelJournalAdd = function (entry) {
    try { journal.push(JSON.parse(entry)); } catch (e) { return; }
    keep();
  };
  Module.vornelJournalRead = function () { return JSON.stringify(journal); };

  // One write-back at a time; writes during it ask for one more after it.
  let running = false, again = false, waiters = [];
  function settle() {
    if (running || again) return;
    const w = waiters;
    waiters = [];
    w.forEach(function (resolve) { resolve(); });
  }
  function run() {
    running = true;
    again = false;
    const covered = journal.length;
    FS.syncfs(false, function (err) {
      running = false;
      if (err) {
        console.error("vornel-xo: the store could not be written to IndexedDB", err);
      } else {
        journal.splice(0, covered);
        keep();
      }
      if (again) run(); else settle();
    });
  }
  Module.vornelWriteBack = function () {
    if (running) again = true; else run();
  };
  Module.vornelSynced = function () {
    return new Promise(function (resolve) { waiters.push(resolve); settle(); });
  };
  // A tab going away writes back whatever is still pending.
  addEventListener("pagehide", function () { if (running) again = true; else if (FS.syncfs) run(); });
})();

Module.vornelShare = function (text) {
  function copy() {
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(function () {});
    }
  }
  if (navigator.share) {
    navigator.share({ title: "VORNEL XO", url: text }).catch(function (err) {
      // Cancelled by the person: nothing to do. Refused (no gesture, say): the clipboard.
      if (!err || err.name !== "AbortError") copy();
    });
  } else {
    copy();
  }
};

(function () {
  let resolveReady;
  const vornel = window.vornel = {
    ready: new Promise(function (resolve) { resolveReady = resolve; }),
    firstFrameMs: null,
    command: function (line) {
      if (vornel.firstFrameMs === null) {
        return JSON.stringify({ ok: false, error: "The game has not started yet." });
      }
      return Module.ccall("vx_web_command", "string", ["string"], [String(line)]);
    },
    press: function (name) { return JSON.parse(vornel.command("press " + name)); },
    state: function () { return JSON.parse(vornel.command("state")); },
    prefs: function () { return JSON.parse(vornel.command("prefs")); },
    rect: function (name) {
      if (vornel.firstFrameMs === null) return null;
      return JSON.parse(Module.ccall("vx_web_rect", "string", ["string"], [String(name)]));
    },
    synced: function () { return Module.vornelSynced(); },
    drawMs: function (n, changed, popIn) {
      if (vornel.firstFrameMs === null) return 0;
      return Module.ccall("vx_web_draw_ms", "number", ["number", "string", "number"],
                          [n | 0, changed ? String(changed) : "", popIn ? 1 : 0]);
    },
    audio: function () {
      const sdl = Module.SDL2;
      return sdl && sdl.audioContext ? sdl.audioContext.state : "none";
    },
  };
  Module.vornelFirstFrame = function () {
    vornel.firstFrameMs = performance.now();
    resolveReady();
  };
})();

// The phone's keyboard: while the game edits a field, the page's own (invisible) text field has
// the focus. What is typed there reaches the game as text and backspaces; its keypresses do not
// reach SDL's window listeners as well, or every letter would come twice.
(function () {
  let field = null;
  function make() {
    field = document.createElement("input");
    field.type = "text";
    field.autocomplete = "off";
    field.setAttribute("autocapitalize", "words");
    field.setAttribute("aria-hidden", "true");
    field.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;" +
                          "border:0;padding:0;font-size:16px;";
    document.body.appendChild(field);
    field.addEventListener("beforeinput", function (e) {
      e.preventDefault();
      if (e.inputType === "insertText" || e.inputType === "insertReplacementText" ||
          e.inputType === "insertFromPaste") {
        const text = e.data != null ? e.data :
                     (e.dataTransfer ? e.dataTransfer.getData("text/plain") : "");
        if (text) Module.ccall("vx_web_text", null, ["string"], [text]);
      } else if (e.inputType === "deleteContentBackward") {
        Module.ccall("vx_web_backspace", null, [], []);
      }
    });
    field.addEventListener("keypress", function (e) { e.stopPropagation(); });
    field.addEventListener("keydown", function (e) {
      // Deleting comes through beforeinput; Enter, Tab and the arrows go on to the game.
      if (e.key === "Backspace") e.stopPropagation();
    });
  }
  Module.vornelKeyboard = function (on) {
    if (!field) make();
    if (on) field.focus({ preventScroll: true }); else field.blur();
  };
  // A phone's browser (Safari above all) shows its keyboard only for a focus given while the
  // tap's own event runs, not on the frame after: a tap on a field focuses the page's field at
  // once, and if the game did not take the tap for typing after all, the focus goes again.
  function tapped(x, y) {
    if (vornel.firstFrameMs === null) return;
    const box = Module.canvas.getBoundingClientRect();
    if (!Module.ccall("vx_web_field_at", "number", ["number", "number"],
                      [x - box.left, y - box.top])) return;
    Module.vornelKeyboard(true);
    setTimeout(function () {
      if (!Module.ccall("vx_web_editing", "number", [], [])) Module.vornelKeyboard(false);
    }, 500);
  }
  Module.canvas.addEventListener("touchend", function (e) {
    const t = e.changedTouches && e.changedTouches[0];
    if (t) tapped(t.clientX, t.clientY);
  }, { passive: true });
})();
