// The page's side of the game (linked in front of the generated script with --pre-js): the
// IndexedDB-backed store folder, read back before main() and written back after each write,
// and the journal of writes not yet there;
// the page's query as options; the share sheet; and window.vornel, the driver's commands for
// the page's script (docs/web.md).

Module.canvas = Module.canvas || document.getElementById("canvas");

// The query's keys and values in turn; the game takes only the few it documents (a language,
// say) and passes over the rest, so no address can move the store or the assets.
Module.arguments = Module.arguments || (function () {
  const args = [];
  new URLSearchParams(location.search).forEach(function (value, key) { args.push(key, value); });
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

// The game's sound: its channels mixed on the browser's audio thread by an AudioWorklet, so a
// long frame on the main thread leaves no gap. The game hands over each clip once and then
// plays, stops and sets volumes by channel; the mixer says when a clip has ended. The worklet
// also notes how long it went between two of its calls (vornel.audioGaps, for the bench).
(function () {
  const MIXER = `
class VornelMixer extends AudioWorkletProcessor {
  constructor() {
    super();
    this.clips = []; this.voices = []; this.volumes = []; this.master = 1;
    this.last = 0; this.calls = 0; this.peak = 0;
    this.port.onmessage = (e) => this.take(e.data);
  }
  take(m) {
    const c = m[1];
    if (m[0] === 'clip') this.clips[c] = { data: m[2], step: m[3] / sampleRate };
    else if (m[0] === 'play') this.voices[c] = { clip: this.clips[m[2]], at: 0, loop: m[3], id: m[5] }, this.volumes[c] = m[4];
    else if (m[0] === 'stop') this.voices[c] = null;
    else if (m[0] === 'volume') this.volumes[c] = m[2];
    else if (m[0] === 'master') this.master = m[2];
  }
  process(inputs, outputs) {
    const out = outputs[0], left = out[0], n = left.length;
    left.fill(0);
    for (let c = 0; c < this.voices.length; c++) {
      const v = this.voices[c];
      if (!v || !v.clip) continue;
      const d = v.clip.data, step = v.clip.step, gain = (this.volumes[c] ?? 1) * this.master;
      for (let i = 0; i < n; i++) {
        if (v.at >= d.length) {
          if (!v.loop) { this.voices[c] = null; this.port.postMessage(['ended', c, v.id]); break; }
          v.at -= d.length;
        }
        left[i] += d[v.at | 0] * gain;
        v.at += step;
      }
    }
    for (let i = 0; i < n; i++) {
      left[i] = Math.max(-1, Math.min(1, left[i]));
      this.peak = Math.max(this.peak, Math.abs(left[i]));
    }
    for (let k = 1; k < out.length; k++) out[k].set(left);
    const now = Date.now();
    this.calls++;
    if (this.last && now - this.last - n / sampleRate * 1000 > 20) this.port.postMessage(['gap', now - this.last - n / sampleRate * 1000]);
    if (this.calls % 100 === 0) {
      this.port.postMessage(['calls', this.calls, this.peak]);
      this.peak = 0;
    }
    this.last = now;
    return true;
  }
}
registerProcessor('vornel-mixer', VornelMixer);
`;
  let ctx = null, node = null, queue = [], playing = [], next = 1;
  const stats = { calls: 0, gaps: [], peak: 0 };
  function send(m, transfer) {
    if (node) node.port.postMessage(m, transfer || []); else queue.push([m, transfer]);
  }
  function clamp(v) { return Math.max(0, Math.min(1, Number(v) || 0)); }
  let opened = false;
  // Making the context opens the sound device, tens of milliseconds on the main thread: the
  // game makes it during its intro (prepare), so the first tap only lets it play (open).
  function make() {
    if (ctx) return true;
    const Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioWorkletNode) return false;
    try { ctx = new Context({ latencyHint: "interactive" }); } catch (e) { return false; }
    const url = URL.createObjectURL(new Blob([MIXER], { type: "text/javascript" }));
    ctx.audioWorklet.addModule(url).then(function () {
      node = new AudioWorkletNode(ctx, "vornel-mixer", { numberOfInputs: 0, outputChannelCount: [2] });
      node.port.onmessage = function (e) {
        const m = e.data;
        if (m[0] === "ended" && playing[m[1]] === m[2]) playing[m[1]] = 0;
        else if (m[0] === "gap") stats.gaps.push(m[1]);
        else if (m[0] === "calls") stats.calls = m[1], stats.peak = m[2];
      };
      node.connect(ctx.destination);
      queue.forEach(function (q) { node.port.postMessage(q[0], q[1] || []); });
      queue = [];
    }).catch(function (err) { console.warn("vornel-xo: the sound's mixer did not start", err); });
    // Made before a tap, or on the frame after one, the context starts with the next gesture.
    ["pointerdown", "touchend", "keydown"].forEach(function (t) { addEventListener(t, wake, true); });
    return true;
  }
  function wake() {
    if (ctx.state === "suspended" && document.visibilityState !== "hidden") ctx.resume().catch(function () {});
  }
  Module.vornelAudio = {
    prepare: function () { return make(); },
    open: function () {
      if (!make()) return false;
      opened = true;
      wake();
      return true;
    },
    clip: function (id, samples, rate) { send(["clip", id, samples, rate], [samples.buffer]); },
    play: function (channel, clip, loop, volume) {
      playing[channel] = next++;
      send(["play", channel, clip, loop, clamp(volume), playing[channel]]);
    },
    stop: function (channel) { playing[channel] = 0; send(["stop", channel]); },
    volume: function (channel, volume) { send(["volume", channel, clamp(volume)]); },
    master: function (volume) { send(["master", 0, clamp(volume)]); },
    playing: function (channel) { return !!playing[channel]; },
    context: function () { return ctx; },
    stats: stats,
  };
  // The audio context the game's sound plays through, once the first tap has opened it.
  Module.vornelAudioContext = function () { return opened ? ctx : null; };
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
      const ctx = Module.vornelAudioContext();
      return ctx ? ctx.state : "none";
    },
    // The mixer's calls so far, its gaps over 20 ms between two calls (milliseconds) and the
    // loudest sample of its last hundred calls (0 to 1).
    audioStats: function () {
      const s = Module.vornelAudio.stats;
      return { calls: s.calls, gaps: s.gaps.slice(), peak: s.peak };
    },
  };
  Module.vornelFirstFrame = function () {
    vornel.firstFrameMs = performance.now();
    resolveReady();
  };
})();

// The phone's keyboard: while the game edits a field, the page's own (invisible) text field has
// the focus and holds the game's text. Whatever a keyboard does to it (letters, a word being
// composed, a correction, a deletion, a paste) the game's field follows by the difference; its
// keypresses do not reach SDL's window listeners as well, or every letter would come twice.
(function () {
  // tap: the box's text when a tap on a field gave it the focus, until the frame that handles
  // the tap; what a keyboard types meanwhile is for that field, not for one still being edited.
  let field = null, composing = false, tap = null;
  function follow() {
    if (!field || vornel.firstFrameMs === null || tap !== null) return;
    const held = Module.ccall("vx_web_follow", "string", ["string"], [field.value]);
    // Past the field's limit the game holds less than the box: the box comes back in step,
    // but not in the middle of a word being composed (that would end the composition).
    if (!composing && held !== field.value) set(held);
  }
  function set(text) {
    field.value = text;
    field.setSelectionRange(text.length, text.length);
  }
  function make() {
    field = document.createElement("input");
    field.type = "text";
    field.autocomplete = "off";
    field.setAttribute("autocorrect", "off");
    field.setAttribute("autocapitalize", "off");
    field.spellcheck = false;
    field.setAttribute("aria-hidden", "true");
    field.style.cssText = "position:fixed;left:0;bottom:0;width:1px;height:1px;opacity:0;" +
                          "border:0;padding:0;font-size:16px;";
    document.body.appendChild(field);
    field.addEventListener("compositionstart", function () { composing = true; });
    field.addEventListener("compositionend", function () { composing = false; follow(); });
    field.addEventListener("input", follow);
    field.addEventListener("keypress", function (e) { e.stopPropagation(); });
    field.addEventListener("keydown", function (e) {
      if (e.key === "Enter") {
        // Enter confirms the field: on to the next one, or the typing ends.
        e.preventDefault();
        e.stopPropagation();
        if (!e.isComposing) Module.ccall("vx_web_enter", null, [], []);
      } else if (e.key !== "Tab" && e.key !== "Escape") {
        // The box edits itself (SDL would cancel a deletion); Tab and Escape go on to the game.
        e.stopPropagation();
      }
    });
    field.addEventListener("keyup", function (e) {
      if (e.key !== "Tab" && e.key !== "Escape") e.stopPropagation();
    });
  }
  Module.vornelKeyboard = function (on, text, next) {
    if (!field) make();
    if (on) {
      // A field a tap began on keeps what was typed since the tap (vornelTapDone).
      if (tap === null) {
        composing = false;
        set(text || "");
      }
      field.enterKeyHint = next ? "next" : "done";
      field.setAttribute("enterkeyhint", next ? "next" : "done");
      if (document.activeElement !== field) field.focus({ preventScroll: true });
    } else {
      field.blur();
    }
  };
  Module.vornelFieldText = function (text) {
    if (field && !composing && tap === null && field.value !== text) set(text);
  };
  // The frame that handled the tap is over: if the game took it for typing in that field, the
  // field follows what the keyboard typed since (as it follows any change); if not, the box
  // goes back to what the game edits, if anything.
  Module.vornelTapDone = function (took, text) {
    if (!field || tap === null) return;
    const typed = field.value !== tap;
    tap = null;
    if (took && typed) {
      follow();
    } else if (field.value !== text) {
      composing = false;
      set(text);
    }
  };
  // A phone's browser (Safari above all) shows its keyboard only for a focus given while the
  // tap's own event runs, not on the frame after: a tap on a field focuses the page's field at
  // once, and if the game did not take the tap for typing after all, the focus goes again.
  function tapped(x, y) {
    if (vornel.firstFrameMs === null) return;
    const box = Module.canvas.getBoundingClientRect();
    if (!Module.ccall("vx_web_field_at", "number", ["number", "number"],
                      [x - box.left, y - box.top])) return;
    if (!field) make();
    // The box starts from the tapped field's text, so what comes before the game's next frame
    // is typed into that field (a word being composed in it already goes on).
    tap = Module.ccall("vx_web_tapped_text", "string", [], []);
    if (field.value !== tap) {
      composing = false;
      set(tap);
    }
    field.focus({ preventScroll: true });
    setTimeout(function () {
      if (!Module.ccall("vx_web_editing", "number", [], [])) Module.vornelKeyboard(false);
    }, 500);
  }
  Module.canvas.addEventListener("touchend", function (e) {
    const t = e.changedTouches && e.changedTouches[0];
    if (t) tapped(t.clientX, t.clientY);
  }, { passive: true });
})();

// The page's language and the browser's bar colour follow the game's language and theme.
Module.vornelPageLook = function (lang, colour) {
  document.documentElement.lang = lang;
  let meta = document.querySelector('meta[name="theme-color"]');
  if (!meta) {
    meta = document.createElement("meta");
    meta.name = "theme-color";
    document.head.appendChild(meta);
  }
  meta.content = colour;
};

// The page's life. Out of sight (another app, another tab, the screen off) the sound stops at
// once and the game stands still; back in sight it goes on where it was. An app wrapper calls
// vornel.pageHidden and vornel.pageShown itself; the page's own events come through them too.
(function () {
  let hidden = false, resumeAudio = false;
  function audioContext() { return Module.vornelAudioContext ? Module.vornelAudioContext() : null; }
  vornel.pageHidden = function () {
    if (hidden) return;
    hidden = true;
    const ctx = audioContext();
    resumeAudio = !!ctx && ctx.state === "running";
    if (ctx && ctx.state !== "closed") ctx.suspend().catch(function () {});
    if (vornel.firstFrameMs !== null) Module.ccall("vx_web_page_visible", null, ["number"], [0]);
  };
  vornel.pageShown = function () {
    if (!hidden) return;
    hidden = false;
    if (vornel.firstFrameMs !== null) Module.ccall("vx_web_page_visible", null, ["number"], [1]);
    const ctx = audioContext();
    if (ctx && resumeAudio) ctx.resume().catch(function () {});
    resumeAudio = false;
  };
  document.addEventListener("visibilitychange", function () {
    if (document.visibilityState === "hidden") vornel.pageHidden(); else vornel.pageShown();
  });
  addEventListener("pagehide", function () { vornel.pageHidden(); });
  addEventListener("pageshow", function () {
    if (document.visibilityState !== "hidden") vornel.pageShown();
  });
  // A page started out of sight (opened in a background tab) waits until it is seen.
  vornel.ready.then(function () { if (document.visibilityState === "hidden") vornel.pageHidden(); });
})();

// The back gesture is the back key. The page keeps one history entry of its own above the one
// it was opened at; going back from it runs the back key once and puts the entry back, so the
// gesture never leaves the game. The entry is added at the first touch or key: a browser skips
// entries a page added before the person did anything.
(function () {
  const MARK = "vornel-xo-back";
  // Reloaded on its own entry, the page has it already.
  let armed = !!(history.state && history.state[MARK]);
  function arm() {
    if (armed) return;
    armed = true;
    if (!(history.state && history.state[MARK])) history.pushState({ [MARK]: true }, "");
  }
  vornel.backKey = function () {
    if (vornel.firstFrameMs === null) return false;
    return !!Module.ccall("vx_web_back", "number", [], []);
  };
  addEventListener("popstate", function (e) {
    if (e.state && e.state[MARK]) return;  // forward onto our own entry again
    if (!armed) return;
    vornel.backKey();
    history.pushState({ [MARK]: true }, "");
  });
  ["pointerdown", "touchstart", "keydown"].forEach(function (type) {
    addEventListener(type, function () { if (vornel.firstFrameMs !== null) arm(); },
                     { capture: true, passive: true });
  });
})();
