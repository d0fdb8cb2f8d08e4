// A face that cannot load, on the stage in Chromium: the stand-in badge and the kit failure report.
import assert from 'node:assert/strict';
import { test } from 'node:test';
import { engineRecords } from './page.mjs';
import { openStage, pick } from './stagePage.mjs';

test('a face that cannot load gets the stand-in badge, yields no kit and the report reaches the engine', async (t) => {
  const { page } = await openStage(t);
  await pick(page, 'Brokenface Zz');
  await page.getByText('stand-in face · Brokenface Zz could not be loaded').waitFor();
  let downloads = 0;
  page.on('download', () => downloads++);
  await page.getByRole('button', { name: '↗ kit' }).click();
  const panel = page.getByLabel('kit failed', { exact: false }).filter({ hasText: "the kit didn't ship." });
  await panel.waitFor();
  await page.getByRole('status').filter({ hasText: 'kit failed · see below' }).waitFor();
  assert.equal(downloads, 0);
  await panel.getByRole('button', { name: '↗ send to the agent' }).click();
  await panel.getByText('✓ report sent').waitFor();
  const reports = engineRecords('crash-reports.jsonl');
  assert.ok(
    reports.some((r) => JSON.stringify(r).includes('Brokenface Zz')),
    'the engine kept no report naming the face',
  );
});
