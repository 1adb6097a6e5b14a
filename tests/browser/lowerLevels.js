// MSFT_lod as a client that reads it sees it, for three.js, which does not:
// each lower level of a node loaded by its id and placed beside LOD0 (as
// its replacement, so with the same parent), left for the caller to show.
export async function loadLowerLevels(gltf) {
  const json = gltf.parser.json;
  const chains = [];
  gltf.scene.traverse((o) => {
    const at = gltf.parser.associations.get(o);
    const lod = at && at.nodes !== undefined && ((json.nodes[at.nodes].extensions || {}).MSFT_lod);
    if (lod) chains.push([o, lod.ids]);
  });
  for (const [lod0, ids] of chains) {
    for (const id of ids) lod0.parent.add(await gltf.parser.getDependency('node', id));
  }
  return chains.length;
}

// Whether o shows at level (null: as loaded by a client without MSFT_lod,
// which is LOD0): nodes named NAME_LODk show at level k only.
export function shownAt(o, level) {
  const lod = /_LOD(\d+)$/.exec(o.name);
  return !lod || Number(lod[1]) === (level === null ? 0 : level);
}
