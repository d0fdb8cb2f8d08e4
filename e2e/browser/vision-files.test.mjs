// Files dropped on and pasted into the vision chat, read in Chromium and sent through the real
// engine to the scripted fake provider.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { GOOD_KEY, chatRequests, control, engineKey, openChat } from './visionPage.mjs';
import { attachedPicture, deliverFiles, makeFiles } from './visionFiles.mjs';

function userContent(request) {
  const messages = (typeof request.body === 'string' ? JSON.parse(request.body) : request.body).messages;
  const user = messages.filter((m) => m.role === 'user').at(-1);
  const parts = Array.isArray(user.content) ? user.content : [{ type: 'text', text: user.content }];
  return { text: parts.filter((p) => p.type === 'text').map((p) => p.text).join('\n'), images: parts.filter((p) => p.type === 'image_url').map((p) => p.image_url.url) };
}

test('a dropped 40-page PDF: twenty pages of text, the note, and its first page as the picture the model gets', async (t) => {
  const files = makeFiles(t);
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  await deliverFiles(page, '.vision-chat', 'drop', [files.pdf('profile.pdf', 40)]);
  await page.getByText('profile.pdf: only the first 20 of 40 pages were read').waitFor();

  const brief = await page.getByLabel('your brief').inputValue();
  assert.ok(brief.startsWith('[from profile.pdf]\n[page 1]\nPage 1 of the marble profile\n\n[page 2]'), brief.slice(0, 80));
  assert.ok(brief.includes('[page 20]\nPage 20 of the marble profile'));
  assert.ok(!brief.includes('[page 21]'));

  // A4 at twice its size in points: 1190 × 1684, drawn on white with the black bar on top.
  const picture = await attachedPicture(page);
  assert.deepEqual([picture.type, picture.width, picture.height], ['image/jpeg', 1190, 1684]);
  assert.ok(picture.top < 20, `the black bar is drawn (mean ${picture.top})`);
  assert.ok(picture.middle > 240, `the page is white (mean ${picture.middle})`);

  await control('script', { text: 'A transitional serif suits it.' });
  await page.getByLabel('your brief').press('Control+Enter');
  await page.getByTestId('answer-text').filter({ hasText: 'A transitional serif suits it.' }).waitFor();
  const sent = userContent((await chatRequests()).at(-1));
  assert.ok(sent.text.includes('[page 20]\nPage 20 of the marble profile'));
  assert.equal(sent.images.length, 1);
  assert.match(sent.images[0], /^data:image\/jpeg;base64,/);
});

test('pasted files: a tall picture is bounded on its longer side, a Word file becomes text, the rest become notes', async (t) => {
  const files = makeFiles(t);
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  await page.getByLabel('your brief').fill('A menu for a harbour café');
  await deliverFiles(page, 'textarea[aria-label="your brief"]', 'paste', [
    files.png('tall.png', 600, 4800),
    files.docx('notes.docx', ['Salt, rope and tar.', 'Chalkboard specials.']),
    files.docx('empty.docx', []),
    files.text('cover.indd', 'not really InDesign'),
  ]);
  const picture = await attachedPicture(page);
  assert.deepEqual([picture.type, picture.width, picture.height], ['image/jpeg', 200, 1600]);
  await page.getByLabel('your brief').filter({ hasText: 'Chalkboard' }).waitFor();
  assert.equal(await page.getByLabel('your brief').inputValue(), 'A menu for a harbour café\n\n[from notes.docx]\nSalt, rope and tar.\nChalkboard specials.');
  await page.getByText('empty.docx could not be read: empty.docx has no document body inside').waitFor();
  await page.getByText(/cover\.indd is a design file \(0\.0 MB\)\. The voices see its name only/).waitFor();
});

test('a dropped PDF with a picture file: the picture file is the one attached, its text still goes', async (t) => {
  const files = makeFiles(t);
  await engineKey(GOOD_KEY);
  const { page } = await openChat(t);
  await deliverFiles(page, '.vision-chat', 'drop', [files.pdf('two.pdf', 2), files.png('mood.png', 300, 200)]);
  const picture = await attachedPicture(page);
  assert.deepEqual([picture.width, picture.height], [300, 200]);
  assert.match(await page.getByLabel('your brief').inputValue(), /^\[from two\.pdf\]\n\[page 1\]/);
});
