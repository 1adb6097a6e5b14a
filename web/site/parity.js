// The window's commands, keys, view switches, pictures and dialog buttons,
// joined to the page's parts.
import { $, showError } from './dom.js';
import { Commands, bindKeys, keyTable } from './commands.js';
import { bindToggles, flexRow, viewSection } from './toggles.js';
import { bindPropertyButtons } from './properties.js';

function unfolded(focus) {
    if (document.body.classList.contains('folded')) $('panel-toggle').click();
    focus.focus();
}

// What the window does in a file chooser or a dialog, the page's way.
function hostCommands(core, page, picture) {
    const C = core.CommandId;
    const hosts = {
        [C.SaveParameters.value]: () => page.files.save(),
        [C.LoadParameters.value]: () => $('open').click(),
        [C.ExportImage.value]: () => picture((p) => p.saveView()),
        [C.SetBarkTexture.value]: () => $('bark-image').click(),
        [C.SetLeafTexture.value]: () => $('leaf-image').click(),
        [C.About.value]: () => ($('about') ? $('about').click() : showError(core.Designer.aboutText())),
        [C.AdvancedProperties.value]: () => unfolded($('scalars').querySelector('input')),
    };
    for (const name of Object.keys(C).filter((n) => n.startsWith('Design'))) {
        const which = core.curveDesignOf(C[name]);
        if (which < 0) continue;
        hosts[C[name].value] = () => {
            $('design').value = String(which);
            $('design').dispatchEvent(new Event('change'));
            unfolded($('curve-left'));
        };
    }
    return hosts;
}

function bindPictures(section, picture) {
    const group = flexRow('Picture');
    group.innerHTML = '<button id="picture-view" title="key: Ctrl+E">Picture of the view</button>' +
        '<span><input id="picture-width" value="600" size="4" aria-label="picture width in pixels">' +
        ' × <input id="picture-height" value="600" size="4" aria-label="picture height in pixels"> ' +
        '<button id="picture-size">Picture at size</button></span>' +
        '<span><input id="picture-frames" value="36" size="3" aria-label="frames in a sequence"> ' +
        '<button id="picture-sequence" title="one picture per tick of the animation timer, in a ZIP">frames at size (ZIP)</button></span>';
    section.append(group);
    $('picture-view').addEventListener('click', () => picture((p) => p.saveView()));
    $('picture-size').addEventListener('click', () => picture((p) => p.saveAtSize()));
    $('picture-sequence').addEventListener('click', () => picture((p) => p.saveSequence()));
}

export function bindParity(core, designer, page) {
    let pictures = null;
    const picture = (use) => import('./picture.js').then((m) => {
        pictures = pictures || new m.Pictures(core, designer, page.view, page.frames, page.state);
        return use(pictures);
    });
    const commands = new Commands(core, designer, page.frames, hostCommands(core, page, picture));
    const C = core.CommandId;
    commands.mark(C.Grow, $('grow'));
    commands.mark(C.OrbitAround, $('orbit'));
    commands.mark(C.WindSway, $('wind'));
    commands.mark(C.DisplayLeaves, $('value-showLeaves'));
    // The leaf-size keys change a row's value: the rows show it.
    commands.afterRun = (command) => {
        if (command === C.EnlargeLeafSize || command === C.ReduceLeafSize) page.controls.scalars.refresh();
    };
    const keys = keyTable(core);
    bindKeys(keys, commands);
    const section = viewSection();
    bindToggles(core, commands, keys, section);
    bindPictures(section, picture);
    bindPropertyButtons(page.controls.scalars, () => page.frames.redraw());
    return { commands };
}
