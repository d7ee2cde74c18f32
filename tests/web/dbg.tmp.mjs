import { startServer, launchChromium, phone, waitForNode, named, centre } from './browser.mjs';
const server = await startServer(); const browser = await launchChromium();
const context = await browser.newContext(phone); const page = await context.newPage(); const cdp = await context.newCDPSession(page);
await page.goto(server.url);
const play = await waitForNode(page, named('btnStart'), 'Play');
await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [centre(play.rect)] });
await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
await waitForNode(page, (n) => n.kind === 'block', 'board'); await page.waitForTimeout(2000);
for (let i = 0; i < 5; i++) { console.log(await page.evaluate(() => JSON.stringify({f: Module.tarnfoldFrames, p: Module.dbgPending, i: Module.dbgIdle}))); await page.waitForTimeout(1000); }
await browser.close(); await server.stop();
