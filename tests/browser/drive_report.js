// Works the audit's report of the sample client (sample_client.cpp) as a
// reader does, in a real headless Chromium driven through its DevTools
// protocol on a pipe (no port, no network): types into the search box,
// clicks column headers, filter boxes and an item's link with real input
// events, and follows the addresses #kind=KEY and #item-ID. After each step
// it checks which rows show, in which order, and what the header counts.
//
//   node drive_report.js CHROMIUM REPORT_DIR LOG_FILE [FLAG...]
//
// The flags go to Chromium as they are (check_report.sh passes its own).
'use strict';

const {spawn} = require('child_process');
const fs = require('fs');
const os = require('os');
const path = require('path');

const [browserPath, reportDir, logFile, ...browserFlags] = process.argv.slice(2);
if (!logFile) {
  console.error('usage: node drive_report.js CHROMIUM REPORT_DIR LOG_FILE [FLAG...]');
  process.exit(2);
}
const page = 'file://' + encodeURI(path.resolve(reportDir, 'index.html')).replace(/[?#]/g, encodeURIComponent);

// The sample client's wearables, as its tiledata.mul has them.
const kAll = ['0x1F03', '0x1F04', '0x1F05', '0x1F06', '0x1F07', '0x1F08', '0x1F0E', '0x7950'];

// What is typed into the search box, and the rows it leaves, with every
// kind checked.
const kSearches = [
  {type: 'robe', rows: ['0x1F03', '0x1F08', '0x7950']},
  {type: 'ROBE of', rows: ['0x1F08', '0x7950']},
  {type: '1f04', rows: ['0x1F04']},
  {type: '0x1F05', rows: ['0x1F05']},
  {type: '7939', rows: ['0x1F03']},  // decimal; there is no item 0x7939
  {type: '7950', rows: ['0x1F0E', '0x7950']},  // 7950 in decimal, and 0x7950
  {type: '0x7950', rows: ['0x7950']},
  {type: 'bead', rows: ['0x1F0E']},  // no item 0xBEAD: the name
  {type: '<&> "', rows: ['0x1F07']},
  {type: ' sash ', rows: ['0x1F05']},
  {type: 'zzz', rows: []},
];

// Clicks on column headers in turn, each with the order of the rows after
// it; rows alike stay in the order of their IDs.
const kSorts = [
  {header: 'Name', rows: ['0x1F07', '0x1F0E', '0x1F04', '0x1F06', '0x1F03', '0x7950', '0x1F08', '0x1F05']},
  {header: 'Name', rows: ['0x1F05', '0x1F08', '0x7950', '0x1F03', '0x1F06', '0x1F04', '0x1F0E', '0x1F07']},
  {header: 'Layer', rows: ['0x1F06', '0x1F0E', '0x1F07', '0x1F05', '0x1F03', '0x1F04', '0x1F08', '0x7950']},
  {header: 'Layer', rows: ['0x1F03', '0x1F04', '0x1F08', '0x7950', '0x1F05', '0x1F07', '0x1F0E', '0x1F06']},
  {header: 'Animation', rows: ['0x1F03', '0x1F08', '0x7950', '0x1F04', '0x1F0E', '0x1F05', '0x1F06', '0x1F07']},
  {header: 'Item', rows: kAll},
  {header: 'Item', rows: kAll.slice().reverse()},
];

// The protocol: JSON messages ended by a NUL, ours on fd 3, Chromium's on fd 4.
class Browser {
  constructor() {
    this.profile = fs.mkdtempSync(path.join(os.tmpdir(), 'wendrak-report-'));
    const log = fs.openSync(logFile, 'a');
    const env = Object.assign({}, process.env, {HOME: this.profile, XDG_CONFIG_HOME: this.profile,
                                                XDG_CACHE_HOME: this.profile});
    this.child = spawn(browserPath, [...browserFlags, '--remote-debugging-pipe',
                                     '--user-data-dir=' + path.join(this.profile, 'profile'), 'about:blank'],
                       {stdio: ['ignore', log, log, 'pipe', 'pipe'], env});
    this.next = 1;
    this.waiting = new Map();
    this.listeners = [];
    let pending = '';
    this.child.stdio[4].setEncoding('utf8');
    this.child.stdio[4].on('data', (chunk) => {
      pending += chunk;
      for (let end; (end = pending.indexOf('\0')) >= 0; pending = pending.slice(end + 1)) {
        this.receive(JSON.parse(pending.slice(0, end)));
      }
    });
    this.child.on('exit', (code, signal) => {
      for (const w of this.waiting.values()) w.reject(new Error('chromium ended (' + (signal || code) + ')'));
    });
  }
  receive(message) {
    const w = this.waiting.get(message.id);
    if (w) {
      this.waiting.delete(message.id);
      if (message.error) w.reject(new Error(w.method + ': ' + message.error.message));
      else w.resolve(message.result);
      return;
    }
    this.listeners = this.listeners.filter((l) => !l(message));
  }
  send(method, params = {}, sessionId = undefined) {
    const id = this.next++;
    this.child.stdio[3].write(JSON.stringify({id, method, params, sessionId}) + '\0');
    return new Promise((resolve, reject) => this.waiting.set(id, {resolve, reject, method}));
  }
  // The next event of that name, within ms.
  event(name, sessionId, ms) {
    return new Promise((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('no ' + name + ' within ' + ms + ' ms')), ms);
      this.listeners.push((m) => {
        if (m.method !== name || m.sessionId !== sessionId) return false;
        clearTimeout(timer);
        resolve(m.params);
        return true;
      });
    });
  }
  // Ends Chromium, and then removes its profile.
  async close() {
    const ended = new Promise((resolve) => {
      if (this.child.exitCode !== null || this.child.signalCode !== null) resolve();
      else this.child.once('exit', resolve);
    });
    const within = (ms) => Promise.race([ended.then(() => true), new Promise((r) => setTimeout(r, ms, false))]);
    this.child.kill();
    if (!(await within(5000))) {
      this.child.kill('SIGKILL');
      await within(5000);
    }
    fs.rmSync(this.profile, {recursive: true, force: true, maxRetries: 3});
  }
}

let failures = 0;
function check(ok, what) {
  if (ok) return;
  failures++;
  console.error('browser: ' + what);
}
const same = (a, b) => JSON.stringify(a) === JSON.stringify(b);

async function main(browser) {
  const {targetId} = await browser.send('Target.createTarget', {url: 'about:blank'});
  const {sessionId} = await browser.send('Target.attachToTarget', {targetId, flatten: true});
  const tab = (method, params) => browser.send(method, params, sessionId);
  await tab('Page.enable');
  await tab('Emulation.setDeviceMetricsOverride', {width: 1280, height: 900, deviceScaleFactor: 1, mobile: false});

  async function evaluate(expression) {
    const r = await tab('Runtime.evaluate', {expression, returnByValue: true, awaitPromise: true});
    if (r.exceptionDetails) throw new Error(expression + ': ' + JSON.stringify(r.exceptionDetails));
    return r.result.value;
  }
  // A page loaded anew (not only its address's end changed), with the
  // thumbnails in.
  async function open(url) {
    for (const u of ['about:blank', url]) {
      const loaded = browser.event('Page.loadEventFired', sessionId, 20000);
      await tab('Page.navigate', {url: u});
      await loaded;
    }
  }
  // What the input did, once the page has drawn it.
  const settle = () => evaluate('new Promise((r) => requestAnimationFrame(() => setTimeout(r, 0)))');
  const shownRows = () => evaluate(
      "Array.from(document.querySelectorAll('#items tbody tr')).filter((r) => !r.hidden).map((r) => r.id.slice(5))");
  const header = () => evaluate("document.getElementById('shown').textContent");

  // A left click at the middle of the element, which must be what is there.
  async function click(selector) {
    const at = await evaluate(`(() => {
      const e = document.querySelector(${JSON.stringify(selector)});
      if (!e) return null;
      e.scrollIntoView({block: 'nearest'});
      const r = e.getBoundingClientRect(), x = r.left + r.width / 2, y = r.top + r.height / 2;
      const hit = document.elementFromPoint(x, y);
      return {x, y, hit: hit === e || e.contains(hit)};
    })()`);
    if (!at || !at.hit) throw new Error(selector + (at ? ' is covered where it is clicked' : ' is not there'));
    await tab('Input.dispatchMouseEvent', {type: 'mouseMoved', x: at.x, y: at.y});
    for (const type of ['mousePressed', 'mouseReleased'])
      await tab('Input.dispatchMouseEvent', {type, x: at.x, y: at.y, button: 'left', buttons: 1, clickCount: 1});
    await settle();
  }
  async function type(text) {
    for (const ch of text) {
      await tab('Input.dispatchKeyEvent', {type: 'keyDown', key: ch, text: ch, unmodifiedText: ch});
      await tab('Input.dispatchKeyEvent', {type: 'keyUp', key: ch});
    }
    await settle();
  }
  async function erase() {
    const n = await evaluate("document.getElementById('find').value.length");
    const key = {key: 'Backspace', code: 'Backspace', windowsVirtualKeyCode: 8, nativeVirtualKeyCode: 8};
    for (let i = 0; i < n; i++) {
      await tab('Input.dispatchKeyEvent', Object.assign({type: 'rawKeyDown'}, key));
      await tab('Input.dispatchKeyEvent', Object.assign({type: 'keyUp'}, key));
    }
    await settle();
  }
  async function expectRows(rows, what) {
    const got = await shownRows();
    check(same(got, rows), what + ' shows ' + JSON.stringify(got) + ', not ' + JSON.stringify(rows));
    const text = await header();
    const want = 'Showing ' + rows.length + ' of ' + kAll.length + ' items.';
    check(text === want, what + ': the header says "' + text + '", not "' + want + '"');
  }
  const box = (kind) => `input.kind[value="${kind}"]`;

  await open(page);
  await expectRows(kAll, 'index.html');

  // The items' art beside the paperdolls: a picture that loaded where the
  // item has art, and the broken link where it has none (the ring).
  const arts = await evaluate(`Array.from(document.querySelectorAll('#items tbody tr'), (r) => {
    const img = r.cells[4].querySelector('img.art');
    return {id: r.id, width: img && img.complete ? img.naturalWidth : 0, text: r.cells[4].textContent,
            kinds: r.getAttribute('data-kinds').split(' '), notes: r.cells[8].textContent};
  })`);
  for (const a of arts) {
    if (a.id === 'item-0x1F06') {
      check(a.width === 0 && a.text === '\u2013missing' && a.kinds.includes('no-item-art') &&
            a.notes.includes('no item art: invisible in containers and on the ground'),
            'the ring without art shows ' + JSON.stringify(a));
    } else {
      check(a.width === 30 && a.text === '30x67' && !a.kinds.includes('no-item-art'),
            'the art of ' + a.id + ' shows ' + JSON.stringify(a));
    }
  }
  check(arts.length === kAll.length, 'the art of ' + arts.length + ' rows, not ' + kAll.length);
  console.log('browser: the items\' art loaded, and the ring without it shows the broken link ok');

  // What Chromium's own decoder finds in a PNG: whether it is animated, its
  // frames, whether its first two differ, and the first's pixels.
  const played = (bytes) => evaluate(`(async () => {
      const data = Uint8Array.from(atob('${bytes.toString('base64')}'), (c) => c.charCodeAt(0));
      const decoder = new ImageDecoder({data, type: 'image/png'});
      await decoder.tracks.ready;
      const track = decoder.tracks.selectedTrack;
      const frames = [];
      for (let i = 0; i < Math.min(track.frameCount, 2); i++) {
        const {image} = await decoder.decode({frameIndex: i});
        const canvas = new OffscreenCanvas(image.displayWidth, image.displayHeight);
        const context = canvas.getContext('2d');
        context.drawImage(image, 0, 0);
        image.close();
        frames.push(Array.from(context.getImageData(0, 0, canvas.width, canvas.height).data).join());
      }
      return {animated: track.animated, frames: track.frameCount, differ: frames.length === 2 && frames[0] !== frames[1],
              first: frames[0]};
    })()`);

  // Each walk that has frames on the male body: its picture loaded at the
  // size its file gives, and Chromium's own decoder finds the walk's two
  // frames in it, which differ, so that it plays.
  const walks = await evaluate(`Array.from(document.querySelectorAll('#items tbody tr'), (r) => {
    const img = r.cells[7].querySelector('img.walk');
    return {id: r.id, src: img && img.getAttribute('src'), width: img && img.complete ? img.naturalWidth : 0,
            height: img && img.complete ? img.naturalHeight : 0};
  })`);
  const kWalking = ['item-0x1F03', 'item-0x1F04', 'item-0x1F07', 'item-0x1F08', 'item-0x1F0E', 'item-0x7950'];
  for (const w of walks) {
    if (!kWalking.includes(w.id)) {
      check(w.src === null, 'the walk of ' + w.id + ', which has no frames, shows ' + JSON.stringify(w));
      continue;
    }
    const bytes = w.src ? fs.readFileSync(path.join(reportDir, w.src)) : Buffer.alloc(24);
    check(w.width > 0 && w.width === bytes.readUInt32BE(16) && w.height === bytes.readUInt32BE(20),
          'the walk of ' + w.id + ' loaded at ' + w.width + ' x ' + w.height);
    const decoded = await played(bytes);
    check(decoded && decoded.animated && decoded.frames === 2 && decoded.differ,
          'the walk of ' + w.id + ' decodes as ' + JSON.stringify(decoded));
  }
  check(walks.length === kAll.length, 'the walks of ' + walks.length + ' rows, not ' + kAll.length);
  console.log('browser: the walks loaded at their size and play their two frames ok');

  // The robe walking in preview's own pictures, on the male and the female
  // body: each plays, and the two bodies differ.
  const previews = process.env.WENDRAK_PREVIEWS;
  if (previews) {
    const seen = [];
    for (const body of ['male', 'female']) {
      const decoded = await played(fs.readFileSync(path.join(previews, 'robe-' + body + '.png')));
      check(decoded && decoded.animated && decoded.frames === 2 && decoded.differ,
            'preview of the robe on the ' + body + ' body decodes as ' + JSON.stringify(decoded));
      seen.push(decoded && decoded.first);
    }
    check(seen[0] !== seen[1], 'the robe walks alike on the male and the female body');
    console.log('browser: preview\'s robe walks on the male and the female body ok');
  }

  // The search, typed into its box.
  await click('#find');
  for (const s of kSearches) {
    await type(s.type);
    await expectRows(s.rows, 'the search "' + s.type + '"');
    const reading = await evaluate("document.getElementById('reading').textContent");
    check(reading.includes(s.type.trim()), 'the search "' + s.type + '" is told as "' + reading + '"');
    await erase();
  }
  await expectRows(kAll, 'the search erased');
  check((await evaluate("document.getElementById('reading').textContent")).includes('hexadecimal'),
        'the empty search does not say how it reads an ID');
  console.log('browser: ' + kSearches.length + ' searches typed show their rows ok');

  // Sorting, and sorting what a search leaves.
  for (const s of kSorts) {
    await click(`#items th:nth-child(${['Item', 'Name', 'Layer', 'Animation'].indexOf(s.header) + 1})`);
    await expectRows(s.rows, 'a click on ' + s.header);
  }
  await click('#find');
  await type('robe');
  await click('#items th:nth-child(2)');
  await expectRows(['0x1F03', '0x7950', '0x1F08'], 'the search "robe" sorted by name');
  await erase();
  console.log('browser: ' + (kSorts.length + 1) + ' clicks on headers sort the rows ok');

  // Filter boxes clicked, and a search within what they leave: a row shows
  // while any of its kinds is checked.
  await open(page);
  await click(box('no-animation'));
  await expectRows(kAll.filter((r) => r !== '0x1F05'), 'without no-animation');
  await click(box('ok'));
  await expectRows(['0x1F04', '0x1F06', '0x1F0E'], 'without no-animation and ok');
  await click('#find');
  await type('c');
  await expectRows(['0x1F04', '0x1F0E'], 'the search "c" without no-animation and ok');
  await erase();
  await type('7940');
  await expectRows(['0x1F04'], 'the search "7940" without no-animation and ok');
  await erase();
  await click(box('ok'));
  await expectRows(kAll.filter((r) => r !== '0x1F05'), 'ok checked again');
  // The address's kind, with a search.
  await open(page + '#kind=no-animation');
  await expectRows(['0x1F05', '0x1F06'], 'index.html#kind=no-animation');
  await click('#find');
  await type('ring');
  await expectRows(['0x1F06'], 'index.html#kind=no-animation with the search "ring"');
  console.log('browser: filter boxes and #kind= work with the search ok');

  // An item's address: its row in sight and marked; its ID links to it.
  const target = `(() => {
    const t = document.querySelector('tr:target'), other = document.querySelector('tr.item:not(:target)');
    if (!t) return null;
    const r = t.getBoundingClientRect();
    return {id: t.id, inSight: r.top >= 0 && r.bottom <= innerHeight, scrolled: scrollY > 0, hidden: t.hidden,
            marked: getComputedStyle(t.cells[1]).backgroundColor !== getComputedStyle(other.cells[1]).backgroundColor};
  })()`;
  await open(page + '#item-0x7950');
  let t = await evaluate(target);
  check(t && t.id === 'item-0x7950' && t.inSight && t.scrolled && t.marked,
        'index.html#item-0x7950 leaves ' + JSON.stringify(t));
  await click('#item-0x1F05 a');
  t = await evaluate(target);
  check(t && t.id === 'item-0x1F05' && t.inSight && t.marked, 'a click on 0x1F05 leaves ' + JSON.stringify(t));
  check((await evaluate('location.hash')) === '#item-0x1F05', 'a click on 0x1F05 leads elsewhere');
  // An address to a row the search hides shows it again.
  await click('#find');
  await type('zzz');
  await expectRows([], 'the search "zzz"');
  await tab('Page.navigate', {url: page + '#item-0x7950'});
  await settle();
  t = await evaluate(target);
  check(t && t.id === 'item-0x7950' && !t.hidden && t.inSight && t.scrolled,
        'index.html#item-0x7950 after the search "zzz" leaves ' + JSON.stringify(t));
  await expectRows(kAll, 'index.html#item-0x7950 after the search "zzz"');
  console.log('browser: #item- addresses and the ID links go to their rows ok');
}

const browser = new Browser();
const deadline = new Promise((resolve, reject) => {
  setTimeout(reject, 120000, new Error('the checks did not end within 120 seconds')).unref();
});
Promise.race([main(browser), deadline]).catch((error) => {
  failures++;
  console.error('browser: ' + error.message);
}).then(() => browser.close()).then(() => process.exit(failures ? 1 : 0));
