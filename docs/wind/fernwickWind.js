// Sways a tree exported with `fernwick-cli export --wind-data` in three.js,
// after the window's wind: every branch swings about its own phase, more
// the thinner and longer it is, and the whole crown bends with the gusts.
// The file gives each vertex _FERNWICK_WIND = (Gravelius order, Weibull
// order, distance along its branch); three.js's GLTFLoader names the
// attribute `_fernwick_wind`.
//
//   import { addWind } from './fernwickWind.js';
//   const wind = addWind(gltf.scene, { windSpeed: 1.5 });
//   // every frame:
//   wind.time.value = seconds * Math.PI;  // the window's phase: 2 pi / 100 a frame at 50 frames a second
import * as THREE from 'three';

const chunk = /* glsl */ `
uniform float fernwickWindTime;
uniform float fernwickWindSpeed;
uniform float fernwickLeafFlutter;
attribute vec3 _fernwick_wind;

vec3 fernwickWindOffset(vec3 p) {
  float g = _fernwick_wind.x, w = _fernwick_wind.y, along = _fernwick_wind.z;
  // The share of the trunk's strands a branch still carries falls at every
  // fork; the orders stand for it. Thin branches sway, the trunk barely.
  float share = exp(-0.35 * (g + w));
  float v = 1.02 - pow(share, 0.25);
  // The window draws two phases a branch at random; here the orders and
  // where the branch stands pick them, so neighbours move apart.
  float phase = 6.2831853 * fract(sin(dot(vec2(g, w), vec2(12.9898, 78.233))) * 43758.5453)
              + dot(p.xz, vec2(0.15, 0.1));
  // A segment swings by 2.5 pi degrees a unit of its length, each about a
  // phase of its own, so along a branch the swings mostly cancel: the
  // offset grows with the distance from the fork, as one segment's would.
  float swing = 0.1370778 * v * along;
  vec3 offset = vec3(swing * sin(phase + fernwickWindTime), 0.0,
                     swing * sin(1.7 * phase + 1.3 + fernwickWindTime));
  // The bend with the wind: (1.1 - share) x windSpeed degrees at every
  // fork, each carried on to all beyond it, towards -z.
  float bend = abs(cos(fernwickWindTime)) * (1.1 - share) * fernwickWindSpeed * 0.0174533;
  offset.z -= 0.5 * bend * w * max(p.y, 0.0) * 0.3;
  // Leaves flutter fast about their twig, as much as the window's 20 to 70 degrees allow.
  float flutter = sin(19.7 * fernwickWindTime) * (pow(sin(fernwickWindTime), 2.0) * 50.0 + 20.0) * 0.0174533;
  offset.y += fernwickLeafFlutter * 0.5 * sin(flutter);
  return offset;
}
`;

// Adds the sway to every material of root whose geometry carries wind
// data. leafSize: the leaves' size in the file's units (the design's
// leafSize times any --height scale). Returns the shared uniforms.
export function addWind(root, { windSpeed = 1.5, leafSize = 0.1 } = {}) {
  const uniforms = {
    fernwickWindTime: { value: 0 },
    fernwickWindSpeed: { value: windSpeed },
  };
  const done = new Set();
  root.traverse((o) => {
    if (!o.isMesh || !o.geometry.getAttribute('_fernwick_wind')) return;
    const leaf = o.material.name === 'leaf';
    const material = o.material.clone();
    material.onBeforeCompile = (shader) => {
      Object.assign(shader.uniforms, uniforms, { fernwickLeafFlutter: { value: leaf ? leafSize : 0 } });
      shader.vertexShader = chunk + shader.vertexShader.replace(
        '#include <begin_vertex>', '#include <begin_vertex>\n  transformed += fernwickWindOffset(transformed);');
    };
    material.customProgramCacheKey = () => (leaf ? 'fernwick-wind-leaf' : 'fernwick-wind');
    o.material = material;
    done.add(o);
  });
  return { time: uniforms.fernwickWindTime, windSpeed: uniforms.fernwickWindSpeed, meshes: done.size };
}
