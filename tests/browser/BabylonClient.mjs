// Babylon.js in a page of the shared browser, for any test that wants a
// second real client: load(url) resolves with what the loader made of the
// file or { error } (a loader still busy after timeoutMs is an error too),
// with its vertices and bounding box (min, max); maxLods: the lowest
// levels only;
// measure(size, background, camera) draws the file loaded last and returns
// its tree pixels, leaf share and colours (and pixels when asked).
export async function openBabylon(browser, serverUrl) {
  const page = await browser.newPage();
  const pageErrors = [];
  page.on('pageerror', (e) => pageErrors.push(e.message));
  await page.goto(`${serverUrl}/babylon-view.html`);
  await page.waitForFunction(() => window.babylonViewReady === true);
  return {
    page,
    async load(url, timeoutMs = 60000, maxLods = 0) {
      pageErrors.length = 0;
      let timer;
      const late = new Promise((resolve) => {
        timer = setTimeout(() => resolve({ error: `still loading after ${timeoutMs / 1000} s` }), timeoutMs);
      });
      const result = await Promise.race([page.evaluate(([u, n]) => window.babylonLoad(u, n), [url, maxLods]), late]);
      clearTimeout(timer);
      if (!result.error && pageErrors.length) result.error = pageErrors.join('; ');
      return result;
    },
    measure(size, background, camera = null, keepPixels = false) {
      return page.evaluate(([s, b, c, k]) => window.babylonMeasure(s, b, c || window.windowCamera, k),
                           [size, background, camera, keepPixels]);
    },
    measureWindow(fullUrl, bareUrl) {
      return page.evaluate(([f, b]) => window.measureWindowPictures(f, b), [fullUrl, bareUrl]);
    },
  };
}
