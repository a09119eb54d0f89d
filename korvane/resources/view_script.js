// The view page's own script: reads the embedded device data, draws the peripheral tree at once
// and a peripheral only when it is opened, so that large devices show their first screen fast.
(function () {
  'use strict';
  var D = JSON.parse(document.getElementById('device-data').textContent);
  var devices = D.devices;
  var family = devices.length > 1;
  var chosen = -1; // the device of the filter, -1 for all
  var current = -1; // the instance shown
  var instDevices = []; // per instance: its devices, null for all
  var instNode = []; // per instance: its tree item
  var instFindings = {}; // per instance: the findings about it
  var placed = []; // per finding: {i, r, f} as far as it was found

  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined && text !== null) e.textContent = String(text);
    return e;
  }
  function intersect(a, b) {
    if (!a) return b || null;
    if (!b) return a;
    return a.filter(function (x) { return b.indexOf(x) >= 0; });
  }
  function on(set, d) { return d < 0 || !set || set.indexOf(d) >= 0; }
  // A part that exists on fewer devices than its parent is marked with the devices it has.
  function narrower(set, parent) {
    if (!family || !set) return false;
    var p = parent || devices.map(function (_, i) { return i; });
    return set.length < p.length;
  }
  function mark(set) {
    var names = set.map(function (d) { return devices[d]; });
    var m = el('span', 'only', names.length ? 'only ' + names.join(', ') : 'on no device');
    m.title = 'exists only on ' + (names.length ? names.join(', ') : 'no device');
    return m;
  }
  // Addresses may need all 64 bits; a text that is no number counts as 0.
  function big(hex) {
    try { return BigInt(hex); } catch (e) { return BigInt(0); }
  }
  function hex(n, digits) {
    var s = n.toString(16).toUpperCase();
    while (s.length < digits) s = '0' + s;
    return '0x' + s;
  }
  var ACCESS = {
    rw: 'read-write', ro: 'read-only', wo: 'write-only', w1c: 'write 1 to clear', h: 'hidden'
  };
  var SHORT = { rw: 'RW', ro: 'RO', wo: 'WO', w1c: 'W1C', h: 'H' };

  // Findings: each is placed at the peripheral, register and field its path names.
  function norm(name) { return String(name).toUpperCase().replace(/\[?%S\]?/g, ''); }
  function matches(name, wanted) {
    var n = String(name).toUpperCase();
    var w = String(wanted).toUpperCase();
    if (n === w) return true;
    if (w.indexOf('%S') < 0) return false;
    var stem = norm(wanted);
    return stem.length > 0 && n.indexOf(stem) === 0;
  }
  function placeFindings() {
    D.find.forEach(function (f, k) {
      var at = { i: -1, r: -1, f: -1 };
      if (f.p.length > 0) {
        for (var i = 0; i < D.inst.length && at.i < 0; i++) {
          if (matches(D.inst[i].n, f.p[0])) at.i = i;
        }
      }
      if (at.i >= 0 && f.p.length > 1) {
        var regs = D.mods[D.inst[at.i].m].r;
        for (var r = 0; r < regs.length && at.r < 0; r++) {
          if (matches(regs[r].n, f.p[1])) at.r = r;
        }
        if (at.r >= 0 && f.p.length > 2) {
          var fields = regs[at.r].f;
          for (var j = 0; j < fields.length && at.f < 0; j++) {
            if (matches(fields[j].n, f.p[2])) at.f = j;
          }
        }
      }
      placed[k] = at;
      if (at.i >= 0) (instFindings[at.i] = instFindings[at.i] || []).push(k);
    });
  }
  function findingLine(k) {
    var f = D.find[k];
    var li = el('li', 'finding ' + f.s);
    li.appendChild(el('span', 'sev', f.s));
    li.appendChild(document.createTextNode(' ' + f.m + (f.k > 1 ? ' (' + f.k + ' times)' : '') +
      ' '));
    li.appendChild(el('code', null, '[' + f.r + ']'));
    li.appendChild(document.createTextNode(' ' + f.file + ':' + f.ln + ':' + f.col));
    return li;
  }
  function findingsOf(i, r, field) {
    return (instFindings[i] || []).filter(function (k) {
      var at = placed[k];
      return at.r === r && (field === undefined || at.f === field);
    });
  }
  function findingList(list, label) {
    var ul = el('ul', 'findings');
    ul.setAttribute('aria-label', label);
    list.forEach(function (k) { ul.appendChild(findingLine(k)); });
    return ul;
  }

  // The tree, as the debugger's tree groups the peripherals.
  var tree = document.getElementById('tree');
  function differs(i) {
    if (!family) return false;
    var set = instDevices[i] || devices.map(function (_, d) { return d; });
    return D.mods[D.inst[i].m].r.some(function (r) {
      var rs = intersect(set, r.d || null);
      return narrower(rs, set) || r.f.some(function (f) {
        return narrower(intersect(rs, f.d || null), rs);
      });
    });
  }
  function treeItem(label, level) {
    var li = el('li');
    li.setAttribute('role', 'treeitem');
    li.setAttribute('aria-level', String(level));
    li.tabIndex = -1;
    var span = el('span', 'label');
    span.appendChild(label);
    li.appendChild(span);
    return li;
  }
  function addNode(parent, node, level, inherited) {
    var set = intersect(inherited, node.d || null);
    var label = document.createDocumentFragment();
    label.appendChild(el('span', 'name', node.n));
    if (narrower(set, inherited)) label.appendChild(mark(set));
    var li = treeItem(label, level);
    li.firstChild.title = node.n;
    li.className = 'node';
    li.setAttribute('aria-expanded', 'false');
    li.dataset.devices = set ? set.join(',') : '';
    var group = el('ul');
    group.setAttribute('role', 'group');
    node.c.forEach(function (child) {
      if (typeof child === 'number') {
        addInstance(group, child, level + 1, set);
      } else {
        addNode(group, child, level + 1, set);
      }
    });
    li.appendChild(group);
    parent.appendChild(li);
  }
  function addInstance(parent, i, level, inherited) {
    var inst = D.inst[i];
    var set = intersect(inherited, inst.d || null);
    instDevices[i] = set;
    var label = document.createDocumentFragment();
    label.appendChild(el('span', 'name', inst.n));
    label.appendChild(el('span', 'addr', inst.b));
    if (narrower(set, inherited)) label.appendChild(mark(set));
    if (differs(i)) label.appendChild(el('span', 'differs', 'differs'));
    if (instFindings[i]) label.appendChild(el('span', 'count', String(instFindings[i].length)));
    var li = treeItem(label, level);
    li.className = 'inst';
    li.id = 't-' + i;
    li.dataset.inst = String(i);
    li.dataset.devices = set ? set.join(',') : '';
    instNode[i] = li;
    parent.appendChild(li);
  }
  function visibleItems() {
    return Array.prototype.filter.call(tree.querySelectorAll('[role=treeitem]'), function (li) {
      if (li.hidden) return false;
      for (var p = li.parentNode; p && p !== tree; p = p.parentNode) {
        if (p.getAttribute && p.getAttribute('aria-expanded') === 'false') return false;
        if (p.hidden) return false;
      }
      return true;
    });
  }
  function focusItem(li) {
    Array.prototype.forEach.call(tree.querySelectorAll('[tabindex="0"]'), function (x) {
      x.tabIndex = -1;
    });
    li.tabIndex = 0;
    li.focus();
  }
  function expand(li, open) {
    if (li.classList.contains('node')) li.setAttribute('aria-expanded', open ? 'true' : 'false');
  }
  function activate(li) {
    if (li.classList.contains('inst')) {
      location.hash = 'p-' + li.dataset.inst;
    } else {
      expand(li, li.getAttribute('aria-expanded') !== 'true');
    }
  }
  tree.addEventListener('click', function (e) {
    var li = e.target.closest('[role=treeitem]');
    if (!li) return;
    e.stopPropagation();
    focusItem(li);
    activate(li);
  });
  tree.addEventListener('keydown', function (e) {
    var li = e.target.closest('[role=treeitem]');
    if (!li) return;
    var items = visibleItems();
    var at = items.indexOf(li);
    var next = null;
    switch (e.key) {
      case 'ArrowDown': next = items[at + 1]; break;
      case 'ArrowUp': next = items[at - 1]; break;
      case 'Home': next = items[0]; break;
      case 'End': next = items[items.length - 1]; break;
      case 'ArrowRight':
        if (li.classList.contains('node')) {
          if (li.getAttribute('aria-expanded') !== 'true') {
            expand(li, true);
          } else {
            next = li.querySelector('[role=treeitem]');
          }
        }
        break;
      case 'ArrowLeft':
        if (li.getAttribute('aria-expanded') === 'true') {
          expand(li, false);
        } else {
          next = li.parentNode.closest('[role=treeitem]');
        }
        break;
      case 'Enter':
      case ' ':
        activate(li);
        break;
      default:
        return;
    }
    e.preventDefault();
    if (next) focusItem(next);
  });

  // One register: its properties, its bit diagram and its fields.
  // Bits that two fields share (a fault the check reports) show both, marked as overlapping.
  function bitDiagram(reg, fields, name) {
    var bits = reg.s * 8;
    var owners = [];
    for (var b0 = 0; b0 < bits; b0++) owners[b0] = '';
    fields.forEach(function (f, j) {
      for (var b = f.b; b <= f.h && b < bits; b++) owners[b] += (owners[b] ? ',' : '') + j;
    });
    var table = el('table', 'bits');
    table.appendChild(el('caption', null, 'Bit diagram of ' + name));
    var perRow = bits < 16 ? bits : 16;
    for (var top = bits - 1; top >= 0; top -= perRow) {
      var low = Math.max(0, top - perRow + 1);
      var head = el('tr', 'bitnums');
      var row = el('tr', 'cells');
      for (var n = top; n >= low; n--) {
        var th = el('th', null, String(n));
        th.scope = 'col';
        head.appendChild(th);
      }
      for (var c = top; c >= low;) {
        var key = owners[c];
        var span = 1;
        while (c - span >= low && owners[c - span] === key) span++;
        var td;
        if (!key) {
          td = el('td', 'reserved', '-');
          td.title = 'bits without a field';
        } else {
          var own = key.split(',').map(function (k) { return fields[Number(k)]; });
          var f = own[0];
          td = el('td', 'field acc-' + f.a + (own.length > 1 ? ' overlap' : ''));
          td.appendChild(el('span', 'fname', own.map(function (o) { return o.n; }).join('/')));
          td.appendChild(el('span', 'facc', own.length > 1 ? 'overlap'
            : SHORT[f.a]));
          td.title = own.map(function (o) {
            return o.n + ' [' + (o.h === o.b ? o.b : o.h + ':' + o.b) + '] ' + ACCESS[o.a];
          }).join('; ');
          td.dataset.field = own.map(function (o) { return o.n; }).join(' ');
        }
        td.colSpan = span;
        row.appendChild(td);
        c -= span;
      }
      table.appendChild(head);
      table.appendChild(row);
    }
    return table;
  }
  function propRow(table, key, value) {
    var tr = el('tr');
    var th = el('th', null, key);
    th.scope = 'row';
    tr.appendChild(th);
    var td = el('td');
    if (typeof value === 'string') td.textContent = value; else td.appendChild(value);
    tr.appendChild(td);
    table.appendChild(tr);
  }
  function drawRegister(i, k, regDevices) {
    var inst = D.inst[i];
    var reg = D.mods[inst.m].r[k];
    var set = intersect(regDevices, reg.d || null);
    var fields = reg.f.filter(function (f) { return on(intersect(set, f.d || null), chosen); });
    var name = inst.n + '.' + (reg.g ? reg.g + '.' : '') + reg.n;
    var sec = el('section', 'reg');
    sec.id = 'r-' + i + '-' + k;
    sec.setAttribute('aria-labelledby', sec.id + '-h');
    var h = el('h3', null, reg.n);
    h.id = sec.id + '-h';
    if (reg.g) h.insertBefore(el('span', 'group', reg.g + ' / '), h.firstChild);
    if (narrower(set, regDevices)) h.appendChild(mark(set));
    sec.appendChild(h);
    var props = el('table', 'props');
    props.appendChild(el('caption', null, 'Register ' + name));
    var address = big(inst.b) + big(reg.o);
    propRow(props, 'Address', hex(address, 8) + ' (offset ' + reg.o + ')');
    propRow(props, 'Size', reg.s * 8 + ' bits');
    propRow(props, 'Access', ACCESS[reg.a]);
    propRow(props, 'Reset', 'not in the device model');
    propRow(props, 'Description', reg.l || '');
    if (family) propRow(props, 'Devices', (set || devices.map(function (_, d) { return d; }))
      .map(function (d) { return devices[d]; }).join(', '));
    sec.appendChild(props);
    var regFindings = findingsOf(i, k);
    if (regFindings.length) sec.appendChild(findingList(regFindings, 'Findings of ' + name));
    if (reg.a !== 'h' && fields.length) sec.appendChild(bitDiagram(reg, fields, name));
    if (fields.length) {
      var ft = el('table', 'fields');
      ft.appendChild(el('caption', null, 'Fields of ' + name));
      var hr = el('tr');
      ['Field', 'Bits', 'Access', 'Description', 'Values'].concat(family ? ['Devices'] : [])
        .forEach(function (t) { var th = el('th', null, t); th.scope = 'col'; hr.appendChild(th); });
      ft.appendChild(hr);
      fields.forEach(function (f) {
        var fs = intersect(set, f.d || null);
        var tr = el('tr', 'acc-' + f.a);
        var th = el('th', null, f.n);
        th.scope = 'row';
        var j = reg.f.indexOf(f);
        var own = findingsOf(i, k, j);
        if (own.length) th.appendChild(el('span', 'count', String(own.length)));
        tr.appendChild(th);
        tr.appendChild(el('td', null, f.h === f.b ? String(f.b) : f.h + ':' + f.b));
        tr.appendChild(el('td', null, ACCESS[f.a]));
        tr.appendChild(el('td', null, f.l || ''));
        var vt = el('td');
        if (f.v) {
          var ul = el('ul', 'values');
          // The conversion writes most labels with their value in front already.
          f.v.forEach(function (v) {
            ul.appendChild(el('li', null, /^\s*(0x[0-9a-f]+|0b[01]+|\d+)\s*[:=]/i.test(v[1]) ? v[1]
              : v[0] + ': ' + v[1]));
          });
          vt.appendChild(ul);
        }
        tr.appendChild(vt);
        if (family) {
          var dt = el('td');
          if (narrower(fs, set)) dt.appendChild(mark(fs)); else dt.textContent = 'all';
          tr.appendChild(dt);
        }
        ft.appendChild(tr);
      });
      sec.appendChild(ft);
    }
    return sec;
  }
  function drawInstance(i) {
    var inst = D.inst[i];
    var set = instDevices[i] || null;
    var art = el('article', 'periph');
    art.id = 'p-' + i;
    art.setAttribute('aria-labelledby', art.id + '-h');
    var h = el('h2', null, inst.n);
    h.id = art.id + '-h';
    if (narrower(set, null)) h.appendChild(mark(set));
    art.appendChild(h);
    var p = el('p', 'pinfo', 'Base address ' + inst.b + (inst.l ? ' \u2014 ' + inst.l : ''));
    art.appendChild(p);
    var own = findingsOf(i, -1);
    if (own.length) art.appendChild(findingList(own, 'Findings of ' + inst.n));
    var regs = D.mods[inst.m].r;
    var shown = 0;
    regs.forEach(function (reg, k) {
      if (!on(intersect(set, reg.d || null), chosen)) return;
      art.appendChild(drawRegister(i, k, set));
      shown++;
    });
    if (!shown) art.appendChild(el('p', null, 'No registers.'));
    return art;
  }
  var view = document.getElementById('view');
  function show(i, k) {
    if (i < 0 || i >= D.inst.length) return;
    document.getElementById('hint').hidden = true;
    if (current !== i || !document.getElementById('p-' + i)) {
      view.textContent = '';
      view.appendChild(drawInstance(i));
      current = i;
    }
    var node = instNode[i];
    for (var p = node.parentNode; p && p !== tree; p = p.parentNode) {
      if (p.classList && p.classList.contains('node')) expand(p, true);
    }
    Array.prototype.forEach.call(tree.querySelectorAll('[aria-selected]'), function (x) {
      x.removeAttribute('aria-selected');
    });
    node.setAttribute('aria-selected', 'true');
    var target = document.getElementById(k === undefined ? 'p-' + i : 'r-' + i + '-' + k);
    if (target) target.scrollIntoView({ block: 'start' });
  }
  // "#p-3", "#r-3-5", a name ("#GPIOA", "#GPIOA.MODER") or a search ("#search=0x40020004").
  function route() {
    var h = decodeURIComponent(location.hash.slice(1));
    if (h.indexOf('search=') === 0) {
      search.value = h.slice(7);
      return runSearch();
    }
    var m = /^p-(\d+)$/.exec(h);
    if (m) return show(Number(m[1]));
    m = /^r-(\d+)-(\d+)$/.exec(h);
    if (m) return show(Number(m[1]), Number(m[2]));
    if (!h || h === 'findings' || h === 'top') return;
    var parts = h.toUpperCase().split('.');
    for (var i = 0; i < D.inst.length; i++) {
      if (D.inst[i].n.toUpperCase() !== parts[0]) continue;
      if (parts.length < 2) return show(i);
      var regs = D.mods[D.inst[i].m].r;
      for (var k = 0; k < regs.length; k++) {
        if (regs[k].n.toUpperCase() === parts.slice(1).join('.')) return show(i, k);
      }
      return show(i);
    }
  }
  window.addEventListener('hashchange', route);

  // Search by name (peripherals, registers, fields) or by address.
  var search = document.getElementById('search');
  var results = document.getElementById('results');
  var LIMIT = 200;
  function result(list, text, href) {
    var li = el('li');
    var a = el('a', null, text);
    a.href = '#' + href;
    li.appendChild(a);
    list.appendChild(li);
  }
  function runSearch() {
    var q = search.value.trim();
    results.textContent = '';
    if (!q) return;
    var list = el('ul');
    var count = 0;
    var address = null;
    if (/^(0x)?[0-9a-f]+$/i.test(q) && (/^0x/i.test(q) || q.length >= 4)) {
      address = BigInt(/^0x/i.test(q) ? q : '0x' + q);
    }
    var upper = q.toUpperCase();
    for (var i = 0; i < D.inst.length && count < LIMIT; i++) {
      var inst = D.inst[i];
      if (!on(instDevices[i], chosen)) continue;
      var base = big(inst.b);
      if (inst.n.toUpperCase().indexOf(upper) >= 0 || (address !== null && address === base)) {
        result(list, inst.n + ' (peripheral, ' + inst.b + ')', 'p-' + i);
        count++;
      }
      var regs = D.mods[inst.m].r;
      for (var k = 0; k < regs.length && count < LIMIT; k++) {
        var reg = regs[k];
        var at = base + big(reg.o);
        if (reg.n.toUpperCase().indexOf(upper) >= 0 ||
            (address !== null && address >= at && address < at + BigInt(reg.s))) {
          result(list, inst.n + '.' + reg.n + ' (register, ' + hex(at, 8) + ')', 'r-' + i + '-' + k);
          count++;
        }
        for (var j = 0; j < reg.f.length && count < LIMIT; j++) {
          if (reg.f[j].n.toUpperCase().indexOf(upper) >= 0) {
            result(list, inst.n + '.' + reg.n + '.' + reg.f[j].n + ' (field)', 'r-' + i + '-' + k);
            count++;
          }
        }
      }
    }
    results.appendChild(el('p', null, count >= LIMIT ? 'The first ' + LIMIT + ' matches:'
      : count + (count === 1 ? ' match' : ' matches')));
    results.appendChild(list);
  }
  var timer = 0;
  search.addEventListener('input', function () {
    clearTimeout(timer);
    timer = setTimeout(runSearch, 120);
  });

  // The device filter of a family.
  function applyFilter() {
    for (var i = 0; i < D.inst.length; i++) instNode[i].hidden = !on(instDevices[i], chosen);
    Array.prototype.forEach.call(tree.querySelectorAll('li.node'), function (li) {
      var set = li.dataset.devices ? li.dataset.devices.split(',').map(Number) : null;
      li.hidden = !on(set, chosen);
    });
    if (current >= 0) {
      var i2 = current;
      current = -1;
      show(i2);
    }
    runSearch();
  }
  if (family) {
    var box = document.getElementById('device-choice');
    var label = el('label', null, 'Device ');
    var select = el('select');
    select.id = 'device-filter';
    label.htmlFor = 'device-filter';
    select.appendChild(el('option', null, 'all devices')).value = '-1';
    devices.forEach(function (d, k) { select.appendChild(el('option', null, d)).value = String(k); });
    select.addEventListener('change', function () { chosen = Number(select.value); applyFilter(); });
    box.appendChild(label);
    box.appendChild(select);
  }

  // Every peripheral at once, for printing.
  document.getElementById('draw-all').addEventListener('click', function () {
    view.textContent = '';
    document.getElementById('hint').hidden = true;
    for (var i = 0; i < D.inst.length; i++) {
      if (on(instDevices[i], chosen)) view.appendChild(drawInstance(i));
    }
    current = -1;
  });

  // The list of all findings, each linking to the element it is about.
  function drawFindings() {
    var sec = document.getElementById('findings');
    var link = document.getElementById('findings-link');
    var h = el('h2', null, 'Findings (' + D.find.length + ')');
    h.id = 'findings-head';
    sec.appendChild(h);
    link.textContent = D.find.length + (D.find.length === 1 ? ' finding' : ' findings');
    if (!D.find.length) {
      sec.appendChild(el('p', null, 'The check found nothing.'));
      return;
    }
    var table = el('table', 'findings-table');
    var hr = el('tr');
    ['Severity', 'Rule', 'Message', 'Place', 'Element'].forEach(function (t) {
      var th = el('th', null, t);
      th.scope = 'col';
      hr.appendChild(th);
    });
    table.appendChild(hr);
    D.find.forEach(function (f, k) {
      var tr = el('tr', 'finding ' + f.s);
      tr.appendChild(el('td', 'sev', f.s));
      tr.appendChild(el('td', null, f.r));
      tr.appendChild(el('td', null, f.m + (f.k > 1 ? ' (' + f.k + ' times)' : '')));
      tr.appendChild(el('td', null, f.file + ':' + f.ln + ':' + f.col));
      var td = el('td');
      var at = placed[k];
      if (at.i >= 0) {
        var a = el('a', null, [D.inst[at.i].n].concat(at.r >= 0 ? [D.mods[D.inst[at.i].m].r[at.r].n]
          : []).concat(at.r >= 0 && at.f >= 0 ? [D.mods[D.inst[at.i].m].r[at.r].f[at.f].n] : [])
          .join('.'));
        a.href = '#' + (at.r >= 0 ? 'r-' + at.i + '-' + at.r : 'p-' + at.i);
        td.appendChild(a);
      } else {
        td.textContent = f.p.length ? f.p.join('.') : 'device';
      }
      tr.appendChild(td);
      table.appendChild(tr);
    });
    sec.appendChild(table);
  }

  placeFindings();
  D.tree.forEach(function (node) { addNode(tree, node, 1, null); });
  var first = tree.querySelector('[role=treeitem]');
  if (first) first.tabIndex = 0;
  drawFindings();
  route();
  // Milliseconds from the start of the page's loading until its first screen stood.
  document.body.setAttribute('data-first-screen-ms', String(Math.round(performance.now())));
  document.body.classList.add('ready');
})();
