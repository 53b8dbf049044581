// The page's accessibility layer (linked after page.js with --pre-js). The game is one canvas,
// which a screen reader cannot read: the game hands over what is on screen whenever that
// changes (web_access.cpp), and this file keeps a layer of real HTML controls over the canvas
// in step with it: every Button a button over its rectangle, every text as text, the name
// fields as text inputs, popups as dialogs, and a polite live region saying what a sighted
// player sees change. The layer takes no pointer events (a finger's taps go to the canvas as
// before); what a reader activates is handed back to the game as a tap at the control's centre,
// so the game's own hit test and press rules decide, as for a finger.

(function () {
  // The words the layer adds to the game's own texts, in the game's two languages.
  const WORDS = {
    en: {
      cell: function (row, column, what) { return "row " + row + ", column " + column + ", " + what; },
      marks: ["empty", "cross", "nought"],
      placed: function (mark, row, column) {
        return (mark === 1 ? "cross" : "nought") + " placed, row " + row + " column " + column;
      },
      turn: function (name) { return name + " to play"; },
      theme: function (name) { return name + " applied"; },
      loading: "Loading",
      icons: { "\u2713": "OK", "\u2715": "Close", "\u25B6": "Continue" },
      sprites: { soundOn: "Sound on", soundOff: "Sound off" },
      ad: "Test Ad",
      ads: { interstitial: "Test interstitial", video: "Test rewarded video" },
      rewarded: "Reward earned",
      close: "Close",
      banner: "Test banner",
    },
    fr: {
      cell: function (row, column, what) { return "ligne " + row + ", colonne " + column + ", " + what; },
      marks: ["vide", "croix", "rond"],
      placed: function (mark, row, column) {
        return (mark === 1 ? "croix placée" : "rond placé") + ", ligne " + row + " colonne " + column;
      },
      turn: function (name) { return "À " + name + " de jouer"; },
      theme: function (name) { return name + " appliqué"; },
      loading: "Chargement",
      icons: { "\u2713": "OK", "\u2715": "Fermer", "\u25B6": "Continuer" },
      sprites: { soundOn: "Son activé", soundOff: "Son coupé" },
      ad: "Annonce test",
      ads: { interstitial: "Annonce test plein écran", video: "Vidéo test avec récompense" },
      rewarded: "Récompense obtenue",
      close: "Fermer",
      banner: "Bannière test",
    },
  };

  let root = null, main = null, live = null;
  let words = WORDS.en;
  let view = null;               // the last view the game handed over
  const nodes = new Map();       // key -> DOM node of an item
  const dialogs = new Map();     // popup name -> dialog node
  const returnTo = [];           // what had the focus before each open dialog, by key

  function call(name, types, args) {
    return Module.ccall(name, types === null ? null : "number", types || [], args || []);
  }

  function setUp() {
    const style = document.createElement("style");
    style.textContent =
      "#vx-access{position:fixed;inset:0;pointer-events:none;z-index:1;overflow:hidden}" +
      "#vx-access .vx-item{position:absolute;box-sizing:border-box;margin:0;padding:0;border:0;" +
      "background:transparent;color:transparent;font:16px sans-serif;overflow:hidden;opacity:0}" +
      // A focused control shows a ring light and dark, seen on any of the game's colours.
      "#vx-access .vx-item:focus{opacity:1;outline:3px solid #fff;outline-offset:-3px;" +
      "box-shadow:0 0 0 3px #111}" +
      "#vx-access [role=dialog]{position:absolute;inset:0;outline:none}" +
      "#vx-live{position:absolute;width:1px;height:1px;overflow:hidden;clip:rect(0 0 0 0);" +
      "white-space:nowrap}";
    document.head.appendChild(style);
    root = document.createElement("div");
    root.id = "vx-access";
    main = document.createElement("main");
    main.setAttribute("aria-label", "VORNEL XO");
    root.appendChild(main);
    live = document.createElement("div");
    live.id = "vx-live";
    live.setAttribute("role", "status");
    live.setAttribute("aria-live", "polite");
    document.body.appendChild(root);
    document.body.appendChild(live);
    // Keys pressed in the layer are the layer's (a button's Enter, a field's letters): the game
    // would act on them a second time. Escape, the back key, still goes on to the game.
    for (const type of ["keydown", "keyup", "keypress"]) {
      root.addEventListener(type, function (e) { if (e.key !== "Escape") e.stopPropagation(); });
    }
  }

  function keyOf(item) { return item.k + ":" + item.id; }

  function nameOf(item) {
    if (item.k === "c") return words.cell(item.r, item.c, words.marks[item.m] || words.marks[0]);
    const text = (item.t || "").trim();
    if (text && words.icons[text]) return words.icons[text];
    if (text) return item.t;
    return (item.i && words.sprites[item.i]) || item.i || item.id;
  }

  function place(node, r) {
    node.style.left = r.x + "px";
    node.style.top = r.y + "px";
    node.style.width = Math.max(r.w, 1) + "px";
    node.style.height = Math.max(r.h, 1) + "px";
  }

  function activate(node, press) {
    // A reader's activation may not move the page's focus itself; the dialogs that open next
    // take it from here.
    if (document.activeElement !== node) node.focus({ preventScroll: true });
    if (node.getAttribute("aria-disabled") === "true") return;
    press();
  }

  function make(item) {
    let node;
    if (item.k === "b" || item.k === "c") {
      node = document.createElement("button");
      node.type = "button";
      node.addEventListener("click", function (e) {
        e.preventDefault();
        activate(node, function () { call("vx_a11y_press", ["string"], [node.dataset.id]); });
      });
    } else if (item.k === "f") {
      node = document.createElement("input");
      node.type = "text";
      node.autocomplete = "off";
      node.spellcheck = false;
      node.addEventListener("focus", function () {
        node.vxSent = node.vxText;
        call("vx_a11y_press", ["string"], [node.dataset.id]);
      });
      node.addEventListener("compositionstart", function () { node.vxComposing = true; });
      node.addEventListener("compositionend", function () { node.vxComposing = false; typed(node); });
      node.addEventListener("input", function () { typed(node); });
    } else if (item.k === "p") {
      node = document.createElement("div");
      node.setAttribute("role", "progressbar");
      node.setAttribute("aria-valuemin", "0");
      node.setAttribute("aria-valuemax", "100");
    } else {
      node = document.createElement("p");
    }
    node.className = "vx-item";
    node.id = "vx-" + item.k + "-" + item.id;
    node.dataset.id = item.id;
    return node;
  }

  // What the reader typed goes to the game's field, which follows it by the difference from
  // what it holds (as it follows the page's own keyboard box). The game's own rules (the length
  // limit, whole UTF-8 letters) then decide, and the field shows what the game holds once it has
  // taken it.
  function typed(node) {
    if (node.vxComposing) return;
    Module.ccall("vx_web_follow", "string", ["string"], [node.value]);
    node.vxSent = node.value;
    clearTimeout(node.vxCheck);
    node.vxCheck = setTimeout(function () {
      if (node.vxComposing || node.value === node.vxText) return;
      node.value = node.vxText;
      node.vxSent = node.vxText;
    }, 250);
  }

  function update(node, item) {
    place(node, item);
    if (item.k === "b" || item.k === "c") {
      const name = nameOf(item);
      if (node.textContent !== name) node.textContent = name;
      if (item.off) node.setAttribute("aria-disabled", "true"); else node.removeAttribute("aria-disabled");
    } else if (item.k === "f") {
      node.vxText = item.t || "";
      if (document.activeElement !== node) {
        node.value = node.vxText;
        node.vxSent = node.vxText;
      }
      node.placeholder = item.hint || "";
      if (item.lab && nodes.has("t:" + item.lab)) {
        node.setAttribute("aria-labelledby", "vx-t-" + item.lab);
        node.removeAttribute("aria-label");
      } else {
        node.removeAttribute("aria-labelledby");
        node.setAttribute("aria-label", item.hint || item.id);
      }
      if (item.warn) node.setAttribute("aria-invalid", "true"); else node.removeAttribute("aria-invalid");
      if (item.off) node.setAttribute("aria-disabled", "true"); else node.removeAttribute("aria-disabled");
    } else if (item.k === "p") {
      node.setAttribute("aria-valuenow", String(Math.round((item.v || 0) * 100)));
      node.setAttribute("aria-label", words.loading);
    } else if (node.textContent !== item.t) {
      node.textContent = item.t;
    }
  }

  function dialog(name) {
    let d = dialogs.get(name);
    if (!d) {
      d = document.createElement("div");
      d.setAttribute("role", "dialog");
      d.setAttribute("aria-modal", "true");
      d.tabIndex = -1;
      d.dataset.pop = name;
      root.appendChild(d);
      dialogs.set(name, d);
    }
    return d;
  }

  // The items the ads add: a full-screen ad is a dialog of its own, the banner a button.
  function adItems(v) {
    const out = [];
    if (v.ad) {
      out.push({ k: "t", id: "vx-ad-title", t: words.ad + ": " + words.ads[v.ad.kind], pop: "vx-ad",
                 x: 0, y: 0, w: innerWidth, h: 48 });
      if (v.ad.kind === "interstitial" || v.ad.paid) {
        out.push({ k: "a", id: "close", t: words.close, pop: "vx-ad", x: innerWidth - 64, y: 16, w: 48, h: 48 });
      }
    }
    if (v.banner) out.push(Object.assign({ k: "a", id: "banner", t: words.ad + ": " + words.banner }, v.banner));
    return out;
  }

  function makeAdButton(item) {
    const node = document.createElement("button");
    node.type = "button";
    node.className = "vx-item";
    node.id = "vx-a-" + item.id;
    node.dataset.id = item.id;
    node.addEventListener("click", function (e) {
      e.preventDefault();
      activate(node, function () { call("vx_a11y_ad", ["string"], [node.dataset.id]); });
    });
    return node;
  }

  function focusable(container) {
    return container.querySelector("button:not([aria-disabled=true]),input") || container.querySelector("button");
  }

  function announce(text) {
    // A new node each time, so that the same words said twice are said again.
    const p = document.createElement("p");
    p.textContent = text;
    live.replaceChildren(p);
  }

  function announcements(before, now, opened) {
    const parts = [];
    let placed = false;
    if (before && before.board && now.board && before.board.size === now.board.size) {
      const size = now.board.size;
      now.board.marks.forEach(function (m, i) {
        if (m && !before.board.marks[i]) {
          parts.push(words.placed(m, Math.floor(i / size) + 1, (i % size) + 1));
          placed = true;
        }
      });
    }
    if (now.turn && (placed || !before || !before.turn)) parts.push(words.turn(now.turn.name));
    for (const name of opened) {
      const seen = new Set();
      for (const item of now.items.concat(adItems(now))) {
        if (item.pop !== name || item.k !== "t" || seen.has(item.t)) continue;
        seen.add(item.t);
        parts.push(item.t);
      }
    }
    // A name missing: the sighted see its field outlined, the reader hears which one and its hint.
    const warnedBefore = new Set((before ? before.items : []).filter(function (i) { return i.warn; })
      .map(function (i) { return i.id; }));
    for (const item of now.items) {
      if (item.k !== "f" || !item.warn || warnedBefore.has(item.id)) continue;
      const label = item.lab && now.items.find(function (i) { return i.k === "t" && i.id === item.lab; });
      parts.push((label ? label.t + ", " : "") + (item.hint || ""));
    }
    if (before && before.theme && now.theme && before.theme !== now.theme) parts.push(words.theme(now.theme));
    if (before && before.ad && now.ad && before.ad.n === now.ad.n && !before.ad.paid && now.ad.paid) {
      parts.push(words.rewarded);
    }
    // One sentence after the other; a text that ends in its own stop takes no second one.
    let text = "";
    for (const part of parts) text += (text ? (/[.!?:]$/.test(text) ? " " : ". ") : "") + part;
    if (text) announce(text);
  }

  Module.vornelAccess = function (json) {
    if (!root) setUp();
    const now = JSON.parse(json);
    words = WORDS[now.lang] || WORDS.en;
    root.lang = live.lang = now.lang;
    const active = document.activeElement;
    const hadFocus = !!active && active !== document.body && root.contains(active);
    const focusedKey = hadFocus ? active.dataset.key || null : null;

    // The banner lies above the game: it comes first.
    const ads = adItems(now);
    const items = ads.filter(function (i) { return i.id === "banner"; }).concat(now.items,
      ads.filter(function (i) { return i.id !== "banner"; }));
    const seen = new Set(), popups = new Set();
    // Every node made before any is filled in, so that a field can point at its Label's.
    for (const item of items) {
      const key = keyOf(item);
      seen.add(key);
      if (item.pop) popups.add(item.pop);
      let node = nodes.get(key);
      if (!node) {
        node = item.k === "a" ? makeAdButton(item) : make(item);
        node.dataset.key = key;
        nodes.set(key, node);
      }
    }
    // (No destructuring in for-of here: this emscripten's minifier breaks it.)
    nodes.forEach(function (node, key) {
      if (!seen.has(key)) {
        node.remove();
        nodes.delete(key);
      }
    });
    const opened = [];
    for (const name of popups) if (!dialogs.has(name)) opened.push(name);
    const closed = [];
    dialogs.forEach(function (d, name) {
      if (!popups.has(name)) {
        d.remove();
        dialogs.delete(name);
        closed.push(name);
      }
    });
    // Each item in its container, in the order of the screen (moved only when out of place,
    // so that the focus stays where it is).
    const last = new Map();
    for (const item of items) {
      const node = nodes.get(keyOf(item));
      if (item.k === "a") {
        node.textContent = item.t;
        place(node, item);
      } else {
        update(node, item);
      }
      const container = item.pop ? dialog(item.pop) : main;
      const after = last.get(container);
      const want = after ? after.nextSibling : container.firstChild;
      if (node.parentNode !== container || node !== want) container.insertBefore(node, want);
      last.set(container, node);
    }
    dialogs.forEach(function (d) {
      const title = d.querySelector("p");
      if (title) {
        d.setAttribute("aria-labelledby", title.id);
        d.removeAttribute("aria-label");
      } else {
        d.removeAttribute("aria-labelledby");
        const b = d.querySelector("button");
        d.setAttribute("aria-label", b ? b.textContent : "");
      }
    });

    // The focus: a dialog that opens takes it from the layer, and gives it back when it goes;
    // a control that went with its screen hands it to the first control of what replaced it.
    if (hadFocus || (returnTo.length && closed.length)) {
      if (opened.length) {
        // A popup that replaces another (the theme question by the video's offer) gives the
        // focus back where the first one would have.
        if (!(closed.length && returnTo.length)) returnTo.push(focusedKey);
        dialogs.get(opened[opened.length - 1]).focus({ preventScroll: true });
      } else if (closed.length && returnTo.length && !dialogs.size) {
        const key = returnTo.pop();
        const back = key && nodes.get(key);
        const target = back && back.isConnected ? back : focusable(main);
        if (target) target.focus({ preventScroll: true });
      } else if (!root.contains(document.activeElement)) {
        const top = Array.from(dialogs.values()).pop();
        const target = top || focusable(main);
        if (target) target.focus({ preventScroll: true });
      }
    }
    if (!dialogs.size) returnTo.length = 0;

    announcements(view, now, opened);
    view = now;
  };

  // While the reader types in one of the layer's fields, the page's own hidden field must not
  // take the focus from it.
  const keyboard = Module.vornelKeyboard;
  if (keyboard) {
    Module.vornelKeyboard = function (on) {
      const a = document.activeElement;
      if (on && root && a && a.tagName === "INPUT" && root.contains(a)) return;
      keyboard.apply(this, arguments);
    };
  }
})();
