// The View menu's switches on the page: boxes that run the window's
// commands, and the frame drawn as the window draws it with them on.
import * as THREE from 'three';
import { $ } from './dom.js';

// The switches the panel shows, with the window's keys in their titles.
const SWITCHES = [
    ['Wireframe', 'wireframe'], ['LightingEnabled', 'lighting'], ['BackgroundSky', 'sky'],
    ['HighQuality', 'high quality'], ['ColorByLevels', 'colour levels'],
];

export function flexRow(label) {
    const row = document.createElement('div');
    row.style.cssText = 'display:flex;flex-wrap:wrap;align-items:center;gap:6px 14px;margin:6px 0';
    row.setAttribute('role', 'group');
    row.setAttribute('aria-label', label);
    return row;
}

// The panel's View section, at its foot: the switches and the pictures.
export function viewSection() {
    const section = document.createElement('section');
    section.innerHTML = '<h2>View</h2>';
    section.id = 'view-section';
    section.setAttribute('aria-label', 'View');
    $('controls').append(section);
    return section;
}

export function bindToggles(core, commands, keys, section) {
    const group = flexRow('View switches');
    const keyOf = new Map([...keys].map(([key, command]) => [command.value, key]));
    for (const [name, text] of SWITCHES) {
        const command = core.CommandId[name];
        const label = document.createElement('label');
        const box = document.createElement('input');
        box.type = 'checkbox';
        box.id = 'switch-' + name;
        label.title = 'key: ' + (keyOf.get(command.value) || '').replace(/\b\w/g, (c) => c.toUpperCase());
        label.append(box, ' ' + text);
        group.append(label);
        commands.mark(command, box);
    }
    section.append(group);
}

// The frame the switches ask for: outlines in wireframe, else the surfaces
// at the chosen quality and colours.
export function buildFrame(designer, state) {
    const sw = designer.viewSwitches();
    if (sw.wireframe) return designer.wireframeFrame(state.grow, state.wind);
    return designer.frame(state.grow, state.wind, sw.highQuality, sw.colorByLevels);
}

const WHITE = [1, 1, 1];

// Outlines are drawn untextured, lit by the normal GL holds at each vertex.
function outlineMesh(view) {
    if (view.outlines) return view.outlines;
    const material = view.meshes.bark.material.clone();
    const white = new THREE.DataTexture(new Uint8Array([255, 255, 255, 255]), 1, 1, THREE.RGBAFormat);
    white.needsUpdate = true;
    material.uniforms.map.value = white;
    view.outlines = new THREE.LineSegments(new THREE.BufferGeometry(), material);
    view.outlines.frustumCulled = false;
    view.outlines.renderOrder = 2;
    view.tree.add(view.outlines);
    return view.outlines;
}

export function showSwitches(view, frame, sw, sky) {
    const lines = outlineMesh(view);
    const g = new THREE.BufferGeometry();
    if (frame.lines) {
        g.setAttribute('position', new THREE.BufferAttribute(frame.lines.positions, 3));
        g.setAttribute('normal', new THREE.BufferAttribute(frame.lines.normals, 3));
        g.setAttribute('color', new THREE.BufferAttribute(frame.lines.colors, 4));
        g.setAttribute('uv', new THREE.BufferAttribute(new Float32Array(frame.lines.positions.length / 3 * 2), 2));
        g.setIndex(new THREE.BufferAttribute(frame.lines.indices, 1));
    }
    lines.geometry.dispose();
    lines.geometry = g;
    lines.visible = !!frame.lines;
    for (const mesh of [view.meshes.bark, view.meshes.leaf, lines]) mesh.material.uniforms.lighting.value = sw.lighting ? 1 : 0;
    const clear = sw.backgroundSky ? sky.map((c) => c / 255) : WHITE;
    view.renderer.setClearColor(new THREE.Color(...clear), 1);
}
