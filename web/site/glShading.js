// The window's fixed-function shading as GLSL for three.js: 0.5 global
// ambient over the default 0.2 material ambient, vertex colours as the
// diffuse material, one white light, two-sided lighting per vertex,
// textures modulated, an alpha test. The page's view lights from the eye
// (a point light there); the impostor's atlas from the viewer's direction.
// Strings and a texture maker only, so the page and the export worker
// (which has no import map) share it, each bringing its three.js.

// switchable: a lighting uniform (1 lit, 0 unlit) the page's view turns
// off as the window's lighting switch does.
export function windowShading(lightFromViewer, alphaCutoff, switchable = false) {
    const toLight = lightFromViewer ? 'vec3(0.0, 0.0, 1.0)' : 'normalize(-eye.xyz)';
    const vertexShader = `
attribute vec4 color;
${switchable ? 'uniform float lighting;' : ''}
varying vec4 vFront;
varying vec4 vBack;
varying vec2 vUv;
void main() {
    vec4 eye = modelViewMatrix * vec4(position, 1.0);
    vec3 n = normalize(normalMatrix * normal);
    vec3 toLight = ${toLight};
    vec3 ambient = vec3(0.5 * 0.2);
    vFront = vec4(min(ambient + color.rgb * max(dot(n, toLight), 0.0), 1.0), color.a);
    vBack = vec4(min(ambient + color.rgb * max(dot(-n, toLight), 0.0), 1.0), color.a);
    // Unlit, GL takes the current colour as it is.
    ${switchable ? 'if (lighting < 0.5) vFront = vBack = color;' : ''}
    vUv = uv;
    gl_Position = projectionMatrix * eye;
}`;
    const fragmentShader = `
uniform sampler2D map;
varying vec4 vFront;
varying vec4 vBack;
varying vec2 vUv;
void main() {
    vec4 c = (gl_FrontFacing ? vFront : vBack) * texture2D(map, vUv);
    if (c.a <= ${alphaCutoff.toFixed(2)}) discard;
    gl_FragColor = c;
}`;
    return { vertexShader, fragmentShader };
}

// A 256 x 256 RGBA texture as the window uploads one: one level, linear.
export function pixelTexture(THREE, rgba, clamp) {
    const t = new THREE.DataTexture(rgba, 256, 256, THREE.RGBAFormat);
    t.wrapS = t.wrapT = clamp ? THREE.ClampToEdgeWrapping : THREE.RepeatWrapping;
    t.magFilter = t.minFilter = THREE.LinearFilter;
    t.generateMipmaps = false;
    t.flipY = false;
    t.colorSpace = THREE.NoColorSpace;
    t.needsUpdate = true;
    return t;
}
