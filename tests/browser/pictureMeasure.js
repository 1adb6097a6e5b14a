// Pictures measured the same way whichever client drew them: which pixels
// are tree (not the background), which of those are leaf (not the picture
// without leaves), and the mean colours.

export async function pngPixels(url) {
  const image = new Image();
  image.src = url;
  await image.decode();
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const context = canvas.getContext('2d');
  context.drawImage(image, 0, 0);
  return { size: image.width, pixels: context.getImageData(0, 0, image.width, image.height).data };
}

export const differs = (a, i, b, j, limit) =>
  Math.abs(a[i] - b[j]) + Math.abs(a[i + 1] - b[j + 1]) + Math.abs(a[i + 2] - b[j + 2]) > limit;

// full: the picture; bare: the same without leaves. Tree pixels differ from
// the background, leaf pixels from the bare picture. Also the tree's height
// in rows, the bare picture's bark pixels (the bark's silhouette) and the
// mean colours of leaf and of bare bark.
export function measure(full, bare, background) {
  let tree = 0, leaf = 0, barkCount = 0, top = -1, bottom = -1;
  const sum = [0, 0, 0], barkSum = [0, 0, 0];
  const size = Math.round(Math.sqrt(full.length / 4));
  for (let i = 0; i < full.length; i += 4) {
    if (differs(bare, i, background, 0, 24)) {
      ++barkCount;
      for (let k = 0; k < 3; ++k) barkSum[k] += bare[i + k];
    }
    if (!differs(full, i, background, 0, 24)) continue;
    ++tree;
    const row = Math.floor(i / 4 / size);
    if (top < 0) top = row;
    bottom = row;
    if (!differs(full, i, bare, i, 24)) continue;
    ++leaf;
    for (let k = 0; k < 3; ++k) sum[k] += full[i + k];

  }
  return {
    treePixels: tree, leafShare: tree ? leaf / tree : 0, height: top < 0 ? 0 : bottom - top + 1, barkPixels: barkCount,
    leafColor: sum.map((s) => (leaf ? s / leaf : 0)), barkColor: barkSum.map((s) => (barkCount ? s / barkCount : 0)),
  };
}
