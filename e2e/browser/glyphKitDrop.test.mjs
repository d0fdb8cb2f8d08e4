// A sketch kit dropped anywhere on the page, with the glyph editor closed, opens in the editor and
// brings its letters back; the recipe import never sees it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { test } from 'node:test';
import { openBareFrame } from './page.mjs';
import { exportKitWithN, openEditor, startOver, stored, until } from './glyphPage.mjs';

test('a kit zip dropped on the page outside the editor opens the editor with the kit', async (t) => {
  const { page, errors } = await openBareFrame(t);
  let editor = await openEditor(page);
  const { drawn, name, path: zipPath } = await exportKitWithN(t, page, editor, 'Page Drop');
  await startOver(page, editor);
  await editor.getByRole('button', { name: 'close', exact: true }).click();
  await editor.waitFor({ state: 'detached' });

  const bytes = Array.from(readFileSync(zipPath));
  await page.evaluate(
    ([data, name]) => {
      const transfer = new DataTransfer();
      transfer.items.add(new File([new Uint8Array(data)], name, { type: 'application/zip' }));
      document.body.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    },
    [bytes, name],
  );
  editor = page.getByRole('dialog', { name: 'Glyph editor' });
  await editor.waitFor();
  await until(async () => (await stored(page, 'n')).length === 1, 'the kit brought n back');
  assert.deepEqual(await stored(page, 'n'), drawn);
  await until(async () => (await editor.getByLabel('typeface name').inputValue()) === 'Page Drop', 'the kit named the typeface');
  assert.equal(await page.getByText('only a recipe.json can be dropped here.').count(), 0);
  assert.deepEqual(errors, []);
});
