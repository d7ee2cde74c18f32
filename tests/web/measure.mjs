// Measures the web build as a phone would get it: the transfer size of the page with all its
// files (the bytes on the wire: headers and body in the coding the server chose, brotli where the
// browser accepts it) in all and by file with that coding, the time from navigation to the first
// frame of the main menu (the median of TARNFOLD_MEASURE_RUNS first visits, 5 unless set), and
// the CPU the page takes while idle on a board. Prints; checks nothing.
import { startServer, launchChromium, phone, waitForNode, named, centre, tap, openLevelOne } from './browser.mjs';

const server = await startServer();
const browser = await launchChromium();
const menuShown = () => window.tarnfoldUiTree && window.tarnfoldUiTree.nodes.some((n) => n.name === 'btnStart');
try {
  // Each a first visit in a fresh browser context; the page is ready once its first frame shows.
  const runs = Math.max(1, Number(process.env.TARNFOLD_MEASURE_RUNS) || 5);
  const firstFrames = [];
  for (let i = 1; i < runs; i++) {
    const visit = await browser.newContext(phone);
    const visitPage = await visit.newPage();
    const start = Date.now();
    await visitPage.goto(server.url);
    await visitPage.waitForFunction(menuShown, null, { polling: 'raf', timeout: 60000 });
    firstFrames.push(Date.now() - start);
    await visit.close();
  }
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  const cdp = await context.newCDPSession(page);
  const sizes = new Map();
  const urls = new Map();
  const codings = new Map();
  await cdp.send('Network.enable');
  cdp.on('Network.requestWillBeSent', (e) => urls.set(e.requestId, e.request.url));
  cdp.on('Network.responseReceived', (e) => {
    const header = Object.entries(e.response.headers).find(([k]) => k.toLowerCase() === 'content-encoding');
    codings.set(e.requestId, header ? header[1] : 'identity');
  });
  cdp.on('Network.loadingFinished', (e) => sizes.set(e.requestId, e.encodedDataLength));

  const start = Date.now();
  await page.goto(server.url);
  await page.waitForFunction(menuShown, null, { polling: 'raf', timeout: 60000 });
  firstFrames.push(Date.now() - start);
  const sorted = [...firstFrames].sort((a, b) => a - b);
  const firstFrame = sorted[Math.floor((sorted.length - 1) / 2)];
  await page.waitForTimeout(2000);  // the service worker fetches the files once more for its cache
  const transfer = [...sizes.values()].reduce((a, b) => a + b, 0);
  const byFile = new Map();
  const codingOf = new Map();
  for (const [id, bytes] of sizes) {
    const name = new URL(urls.get(id) || server.url).pathname.replace(/^\//, '') || 'index.html';
    byFile.set(name, (byFile.get(name) || 0) + bytes);
    codingOf.set(name, codings.get(id) || '?');
  }

  await cdp.send('Performance.enable');
  const metric = async (name) => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === name).value;
  const seconds = 10;
  // The main thread's busy share and the game frames run over `seconds` of looking at the board.
  const idle = async () => {
    await page.waitForTimeout(2000);
    const t0 = await metric('TaskDuration');
    const frames0 = await page.evaluate(() => Module.tarnfoldFrames);
    await page.waitForTimeout(seconds * 1000);
    const busy = (await metric('TaskDuration')) - t0;
    const frames = (await page.evaluate(() => Module.tarnfoldFrames)) - frames0;
    return `${((busy / seconds) * 100).toFixed(2)} % over ${seconds} s, ${frames} game frames run`;
  };
  const board = async () => {
    await tap(page, cdp, centre((await waitForNode(page, named('btnStart'), 'Play button')).rect));
    await openLevelOne(page, cdp);
  };
  await board();
  const withMusic = await idle();
  // Once more with the music off: the browser mixes sound on the main thread.
  await page.reload();
  await tap(page, cdp, centre((await waitForNode(page, named('ToggleMusic'), 'music toggle')).rect));
  await board();
  const muted = await idle();

  console.log(`transfer size of the first visit (page, script, wasm, data, manifest, icon): ${(transfer / 1e6).toFixed(2)} MB`);
  for (const [name, bytes] of [...byFile].sort((a, b) => b[1] - a[1])) {
    console.log(`  ${name.padEnd(24)} ${(bytes / 1e3).toFixed(1).padStart(8)} kB  ${codingOf.get(name)}`);
  }
  console.log(`navigation to the first frame of the main menu: ${firstFrame} ms (median of ${firstFrames.length}: ${firstFrames.join(', ')} ms)`);
  console.log(`CPU of the page's main thread while idle on a board, music playing: ${withMusic}`);
  console.log(`CPU of the page's main thread while idle on a board, music off: ${muted}`);
} finally {
  await browser.close();
  await server.stop();
}
