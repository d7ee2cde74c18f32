// The screen as a screen reader reads it: a mirror of the game, built from the UI tree the
// program publishes after each frame that changes it (window.tarnfoldUiTree) and the spoken words
// beside it (Module.tarnfoldSpeechChanged). It shows no pixel (it is clipped to nothing) and costs
// nothing while nothing changes: it is touched only when a new tree or new words arrive, and only
// once the screen has settled.
//
// What it holds: the screen in view (or the open dialog, alone) as a region with its heading; each
// control a press reaches now as a real element (a button; a toggle with aria-pressed; a tab with
// aria-selected; a text field) named by its words in the player's language; the screen's other texts; the board as a grid of rows and
// cells, each cell read as the block on it or as empty; and a polite live region. A control
// activated here (Enter, space, a screen reader's double tap) presses the game's control through
// the keyboard's own path (tarnfold_page_key). In the grid the arrow keys walk the cells; Enter or
// space on a block chooses it, and then the arrow keys along its axis move it and the game's
// answer ("moved 1 cell right", "blocked by the blue block", "solved in 3 moves, par 3") is spoken;
// Enter, space or Escape puts it down. Every text from the game enters the page as text only.
'use strict';

(function () {
  const KEY = { enter: 0, space: 1, left: 2, right: 3, up: 4, down: 5, choose: 6 };
  const root = document.createElement('div');
  root.id = 'a11y';
  // Clipped to nothing: no pixel of it shows, but it stays in the accessibility tree (display:
  // none or visibility: hidden would take it out).
  root.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;margin:-1px;padding:0;border:0;' +
    'overflow:hidden;clip-path:inset(50%);white-space:nowrap;';
  const live = document.createElement('div');
  live.id = 'a11y-live';
  live.setAttribute('aria-live', 'polite');
  live.setAttribute('role', 'status');
  const view = document.createElement('div');
  view.id = 'a11y-view';
  root.append(view, live);

  const state = {
    tree: null,
    speech: null,
    saidCount: 0,
    heading: '',      // the heading last shown, to say a new screen or dialog
    scope: '',        // the path the mirror shows (a screen, or the open dialog)
    dialog: false,
    returnTo: null,   // the id focused before the dialog opened
    chosen: null,     // the block chosen in the grid: its id
    cell: { row: 1, column: 1 },  // the grid's cell that takes Tab
    blocks: new Map(),  // id -> the board's block words, to say one a hint took off
    removed: 0,         // how many blocks hints took off that board
    moveAt: -Infinity,  // when the mirror last moved a block: the move counter that follows is the player's
    labels: new Map(),  // a dialog's texts by id, to say one that arrives
    elements: new Map(),  // key -> element, reused from render to render so focus stays
    pending: false,
    headings: 0,  // headings made, for their ids
  };

  function ready() {
    return typeof Module !== 'undefined' && Module.calledRun && typeof Module._tarnfold_page_key === 'function';
  }

  function pageKey(id, key) {
    if (!ready()) return false;
    if (key >= KEY.left && key <= KEY.down) state.moveAt = performance.now();
    return Module.ccall('tarnfold_page_key', 'number', ['string', 'number'], [id, key]) === 1;
  }

  // Each message is a line of its own added to the region, so two said at once are both heard
  // (a replaced text may be cut short); the oldest lines go.
  function say(text) {
    if (!text) return;
    const line = document.createElement('p');
    line.textContent = text;
    live.append(line);
    while (live.children.length > 3) live.firstElementChild.remove();
  }
  const fill = (template, value) => String(template || '').replace('{0}', value);

  // ---- Reading the tree -----------------------------------------------------------------------
  const segments = (path) => path.split('/');
  const isControl = (n) => n.kind === 'button' || n.kind === 'toggle' || n.kind === 'input';
  const under = (path, prefix) => prefix === '' || path === prefix || path.startsWith(prefix + '/');
  const hasWords = (text) => /\p{L}/u.test(text || '');
  // A label that is a glyph alone (an arrow, a star) says nothing.
  const says = (text) => /[\p{L}\p{N}]/u.test(text || '');

  // The longest path every reachable control lies under: the screen, or the dialog over it.
  function scopeOf(nodes) {
    let common = null;
    for (const n of nodes) {
      if (!n.interactable || !(isControl(n) || n.kind === 'block')) continue;
      const s = segments(n.path).slice(0, -1);
      if (common === null) {
        common = s;
        continue;
      }
      let i = 0;
      while (i < common.length && i < s.length && common[i] === s[i]) i++;
      common = common.slice(0, i);
    }
    return common ? common.join('/') : '';
  }

  // A heading: the text with words in the largest type among the labels given (the first of
  // those); the game screen's level and difficulty together ("Level 1 · Easy").
  function headingOf(labels) {
    const level = labels.find((n) => n.name === 'lb_level');
    const difficulty = labels.find((n) => n.name === 'lb_difficulty');
    if (level && difficulty && difficulty.text) return level.text + ' · ' + difficulty.text;
    let best = null;
    for (const n of labels) if (hasWords(n.text) && (!best || (n.textSize || 0) > (best.textSize || 0))) best = n;
    return best ? best.text : '';
  }

  // ---- Elements ---------------------------------------------------------------------------------
  function element(key, tag, setUp) {
    let el = state.elements.get(key);
    if (!el || el.tagName !== tag.toUpperCase()) {
      el = document.createElement(tag);
      el.dataset.key = key;
      if (setUp) setUp(el);
      state.elements.set(key, el);
    }
    return el;
  }
  function setText(el, text) {
    if (el.textContent !== text) el.textContent = text;
  }
  function setAttr(el, name, value) {
    if (value === null || value === undefined) el.removeAttribute(name);
    else if (el.getAttribute(name) !== String(value)) el.setAttribute(name, String(value));
  }
  // Puts exactly these children in this order, moving only what must move, so the element with
  // the focus keeps it.
  function place(parent, children) {
    const now = [...parent.children];
    if (now.length === children.length && now.every((c, i) => c === children[i])) return;
    const focused = document.activeElement;
    parent.replaceChildren(...children);
    if (focused && focused !== document.activeElement && parent.contains(focused)) focused.focus({ preventScroll: true });
  }

  // Keys on a mirror element are the element's: the game hears them only through the element's
  // own action, never also as the window's key (it would press its own chosen control too). The
  // back key (Escape) still goes to the game.
  function keepKeys(el) {
    for (const type of ['keydown', 'keypress', 'keyup']) {
      el.addEventListener(type, (event) => {
        if (event.key !== 'Escape') event.stopPropagation();
      });
    }
  }

  function controlElement(n) {
    const el = element('c:' + n.id, 'button', (b) => {
      b.type = 'button';
      keepKeys(b);
      b.addEventListener('click', () => pageKey(b.dataset.id, KEY.enter));
      b.addEventListener('focus', () => pageKey(b.dataset.id, KEY.choose));
    });
    el.dataset.id = n.id;
    setText(el, n.spoken || n.text || n.name);
    setAttr(el, 'aria-pressed', n.kind === 'toggle' ? String(!!n.isOn) : null);
    const tab = n.selected !== undefined;
    setAttr(el, 'role', tab ? 'tab' : null);
    setAttr(el, 'aria-selected', tab ? String(n.selected) : null);
    return el;
  }

  // Tabs side by side in the tree go into one tab list.
  function withTabLists(children) {
    const out = [];
    const lists = [];
    let list = null;
    for (const el of children) {
      if (el.getAttribute('role') !== 'tab') {
        list = null;
        out.push(el);
        continue;
      }
      if (!list) {
        list = { el: element('t:' + el.dataset.key, 'div', (d) => setAttr(d, 'role', 'tablist')), tabs: [] };
        lists.push(list);
        out.push(list.el);
      }
      list.tabs.push(el);
    }
    for (const l of lists) place(l.el, l.tabs);
    return out;
  }

  // A text field shows its text here; Enter (or a screen reader's activation) gives the game's
  // field the typing, which then goes to the page's own input element (#entry), named as it.
  function fieldElement(n) {
    const el = element('f:' + n.id, 'input', (i) => {
      i.type = 'text';
      i.readOnly = true;
      keepKeys(i);
      const edit = () => {
        const entry = document.getElementById('entry');
        if (entry) entry.setAttribute('aria-label', i.getAttribute('aria-label') || '');
        pageKey(i.dataset.id, KEY.enter);
      };
      i.addEventListener('keydown', (event) => {
        if (event.key !== 'Enter' && event.key !== ' ') return;
        event.preventDefault();
        edit();
      });
      i.addEventListener('click', edit);
    });
    el.dataset.id = n.id;
    if (el.value !== n.text) el.value = n.text;
    setAttr(el, 'aria-label', n.spoken || n.name);
    return el;
  }

  function labelElement(n) {
    const el = element('l:' + n.id, 'p');
    setText(el, n.text);
    return el;
  }

  // ---- The board --------------------------------------------------------------------------------
  function blockAt(board, row, column) {
    return board.blocks.find((b) => row >= b.row && row < b.row + b.rows && column >= b.column && column < b.column + b.columns);
  }

  function cellKey(row, column) { return 'g:' + row + ':' + column; }

  function focusCell(row, column) {
    const el = state.elements.get(cellKey(row, column));
    if (el) el.focus({ preventScroll: true });
  }

  function onCellKey(event) {
    const speech = state.speech;
    const board = speech && speech.board;
    if (!board) return;
    const row = Number(event.currentTarget.dataset.row);
    const column = Number(event.currentTarget.dataset.column);
    const words = speech.words || {};
    const arrows = { ArrowLeft: [0, -1, KEY.left], ArrowRight: [0, 1, KEY.right], ArrowUp: [-1, 0, KEY.up],
      ArrowDown: [1, 0, KEY.down] };
    const chosen = state.chosen && board.blocks.find((b) => b.id === state.chosen);
    if (event.key === 'Enter' || event.key === ' ' || (event.key === 'Escape' && chosen)) {
      event.preventDefault();
      event.stopPropagation();
      if (chosen) {
        state.chosen = null;
        say(words.dropped);
        return;
      }
      const block = blockAt(board, row, column);
      if (block && block.movable && pageKey(block.id, KEY.choose)) {
        state.chosen = block.id;
        say(fill(words.chosen, block.text));
      }
      return;
    }
    const arrow = arrows[event.key];
    if (!arrow) return;
    event.preventDefault();
    if (chosen) {
      const along = chosen.vertical ? arrow[0] !== 0 : arrow[1] !== 0;
      if (!along) say(chosen.vertical ? words.acrossColumn : words.acrossRow);
      else pageKey(chosen.id, arrow[2]);  // the game answers in its words; the focus follows the block
      return;
    }
    const r = Math.min(board.rows, Math.max(1, row + arrow[0]));
    const c = Math.min(board.columns, Math.max(1, column + arrow[1]));
    state.cell = { row: r, column: c };
    renderSoon();
    focusCell(r, c);
  }

  function boardElements(board, words) {
    const out = [];
    const exit = element('b:exit', 'p');
    setText(exit, board.exit);
    const grid = element('b:grid', 'div', (g) => setAttr(g, 'role', 'grid'));
    setAttr(grid, 'aria-label', words.board || 'Board');
    setAttr(grid, 'aria-rowcount', board.rows);
    setAttr(grid, 'aria-colcount', board.columns);
    // The block chosen keeps the focus where it stands now.
    const chosen = state.chosen && board.blocks.find((b) => b.id === state.chosen);
    if (state.chosen && !chosen) state.chosen = null;
    if (chosen) state.cell = { row: chosen.row, column: chosen.column };
    state.cell.row = Math.min(board.rows, state.cell.row);
    state.cell.column = Math.min(board.columns, state.cell.column);
    const rows = [];
    for (let r = 1; r <= board.rows; r++) {
      const row = element('g:' + r, 'div', (e) => setAttr(e, 'role', 'row'));
      setAttr(row, 'aria-rowindex', r);
      const cells = [];
      for (let c = 1; c <= board.columns; c++) {
        const cell = element(cellKey(r, c), 'div', (e) => {
          setAttr(e, 'role', 'gridcell');
          e.addEventListener('keydown', onCellKey);
          keepKeys(e);
          e.addEventListener('focus', () => {
            state.cell = { row: Number(e.dataset.row), column: Number(e.dataset.column) };
          });
        });
        cell.dataset.row = r;
        cell.dataset.column = c;
        setAttr(cell, 'aria-colindex', c);
        const block = blockAt(board, r, c);
        let text = block ? block.text : words.empty || '';
        if (r === board.exitRow && c === board.columns) text += '; ' + board.exit;
        setText(cell, text);
        setAttr(cell, 'aria-selected', block && block.id === state.chosen ? 'true' : null);
        setAttr(cell, 'tabindex', r === state.cell.row && c === state.cell.column ? '0' : '-1');
        cells.push(cell);
      }
      place(row, cells);
      rows.push(row);
    }
    place(grid, rows);
    out.push(exit, grid);
    if (chosen && root.contains(document.activeElement) && document.activeElement.getAttribute('role') === 'gridcell') {
      queueMicrotask(() => focusCell(chosen.row, chosen.column));
    }
    return out;
  }

  // A block a hint took off (maybe while its dialog still stood over the board): the board
  // counts one more removed, and that block's words are no longer among its blocks.
  function noteBoard(board, words) {
    if (!board) return;
    const now = new Map(board.blocks.map((b) => [b.id, b]));
    if (board.removed > state.removed) {
      for (const [id, b] of state.blocks) if (!now.has(id) && !b.key) say(fill(words.removed, b.text));
    }
    state.blocks = now;
    state.removed = board.removed;
  }

  // ---- Render -----------------------------------------------------------------------------------
  function render() {
    state.pending = false;
    const tree = state.tree;
    if (!tree || !tree.settled) return;
    const speech = state.speech || { words: {} };
    const words = speech.words || {};
    const nodes = tree.nodes;
    const scope = scopeOf(nodes);
    const region = segments(scope).slice(0, 2).join('/');
    // A dialog: the controls lie deeper than the screen's root and something beside them is covered.
    const dialog = scope !== region &&
      nodes.some((n) => under(n.path, region) && !under(n.path, scope) && (isControl(n) || n.kind === 'block') && !n.interactable);
    const inScope = nodes.filter((n) => under(n.path, scope));
    // A label inside a control is part of the control's name.
    const controlPaths = inScope.filter((n) => isControl(n) || n.kind === 'block').map((n) => n.path);
    const insideControl = (n) => controlPaths.some((p) => n.path !== p && under(n.path, p));
    const labels = inScope.filter((n) => n.kind === 'label' && !insideControl(n) && says(n.text));
    const screenLabels = nodes.filter((n) => n.kind === 'label' && under(n.path, region) && (!dialog || !under(n.path, scope)) &&
      !nodes.some((c) => (isControl(c) || c.kind === 'block') && c.path !== n.path && under(n.path, c.path)));
    const heading = (dialog ? headingOf(labels) : '') || headingOf(dialog ? screenLabels : labels);
    const screenHeading = headingOf(screenLabels) || heading;

    // The page's title follows the screen; the main menu's is the game's name alone.
    const game = 'Tarnfold';
    document.title = !screenHeading || screenHeading === game ? game : screenHeading + ' — ' + game;
    if (speech.lang && document.documentElement.lang !== speech.lang) document.documentElement.lang = speech.lang;

    const box = element(dialog ? 'r:dialog:' + scope : 'r:screen:' + region, 'section', (s) => {
      s.setAttribute('tabindex', '-1');
      keepKeys(s);
    });
    setAttr(box, 'role', dialog ? 'dialog' : 'region');
    setAttr(box, 'aria-modal', dialog ? 'true' : null);
    const h = element('h:' + box.dataset.key, 'h1', (e) => {
      e.id = 'a11y-h-' + ++state.headings;
    });
    setText(h, heading);
    setAttr(box, 'aria-labelledby', h.id);

    const children = [h];
    let boardShown = false;
    for (const n of inScope) {
      if (n.kind === 'label') {
        // The heading's own texts (the level and its difficulty) are said once, as the heading.
        const inHeading = n.text === heading || ((n.name === 'lb_level' || n.name === 'lb_difficulty') && heading.includes(n.text));
        if (labels.includes(n) && !inHeading) {
          children.push(labelElement(n));
        }
      } else if (n.kind === 'block') {
        if (!boardShown && speech.board) {
          boardShown = true;
          children.push(...boardElements(speech.board, words));
        }
      } else if (n.interactable && (n.kind === 'button' || n.kind === 'toggle')) {
        children.push(controlElement(n));
      } else if (n.interactable && n.kind === 'input') {
        children.push(fieldElement(n));
      }
    }
    place(box, withTabLists(children));

    // What changed without the player's doing: a new screen or dialog, a dialog's new line.
    const opened = dialog && (!state.dialog || state.scope !== scope);
    const closed = state.dialog && !dialog;
    const focusInMirror = root.contains(document.activeElement);
    if (opened) {
      const focused = document.activeElement;
      state.returnTo = focused && focused.dataset && focused.dataset.key ? focused.dataset.key : null;
    }
    // A text that arrives or changes on the same screen or dialog (the rank line, the server's
    // answer to a new name, a new level's par) is said; but not the move counter right after a
    // block moved: the move's own answer says what it did.
    if (heading !== state.heading || state.scope !== scope) say(heading);
    else if (performance.now() - state.moveAt > 1000) {
      for (const n of labels) {
        const before = state.labels.get(n.id);
        if (before !== n.text && n.text !== heading) say(n.text);
      }
    }
    state.labels = new Map(labels.map((n) => [n.id, n.text]));
    noteBoard(speech.board || null, words);
    place(view, [box]);
    // The elements no render uses any more go.
    for (const [key, el] of state.elements) if (!root.contains(el)) state.elements.delete(key);

    // A dialog takes the focus and gives it back when it closes; a new screen takes it when the
    // focus was in the mirror and its element went.
    if (opened) box.focus({ preventScroll: true });
    else if (closed) {
      const back = state.returnTo && state.elements.get(state.returnTo);
      (back && root.contains(back) ? back : box).focus({ preventScroll: true });
      state.returnTo = null;
    } else if (focusInMirror && !root.contains(document.activeElement)) box.focus({ preventScroll: true });
    state.heading = heading;
    state.scope = scope;
    state.dialog = dialog;
  }

  function renderSoon() {
    if (state.pending) return;
    state.pending = true;
    queueMicrotask(render);
  }

  window.tarnfoldA11y = {
    // From the page: the new UI tree (parsed), then the new spoken words (parsed).
    treeChanged(tree) {
      state.tree = tree;
      renderSoon();
    },
    speechChanged(speech) {
      state.speech = speech;
      const said = speech && speech.said;
      if (said && said.n !== state.saidCount) {
        state.saidCount = said.n;
        say(said.text);
      }
      renderSoon();
    },
    say,
  };

  // The connection, said as the game's words.
  addEventListener('offline', () => say(state.speech && state.speech.words && state.speech.words.offline));
  addEventListener('online', () => say(state.speech && state.speech.words && state.speech.words.online));

  document.body.append(root);
})();
