// The window's commands, keys, view switches, pictures and dialog buttons,
// joined to the page's parts.
import { $, showError } from './dom.js';
import { Commands, bindKeys, keyTable } from './commands.js';
import { bindToggles } from './toggles.js';
import { Pictures, bindPictures } from './picture.js';
import { bindPropertyButtons } from './properties.js';

function unfolded(focus) {
    if (document.body.classList.contains('folded')) $('panel-toggle').click();
    focus.focus();
}

// What the window does in a file chooser or a dialog, the page's way.
function hostCommands(core, page, pictures) {
    const C = core.CommandId;
    const hosts = {
        [C.SaveParameters.value]: () => page.files.save(),
        [C.LoadParameters.value]: () => $('open').click(),
        [C.ExportImage.value]: () => pictures.saveView(),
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

export function bindParity(core, designer, page) {
    const pictures = new Pictures(designer, page.view, page.frames, page.state);
    const commands = new Commands(core, designer, page.frames, hostCommands(core, page, pictures));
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
    bindToggles(core, commands, keys);
    bindPictures(pictures);
    bindPropertyButtons(page.controls.scalars, () => page.frames.redraw());
    return { commands, pictures };
}
