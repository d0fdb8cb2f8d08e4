// Which of an assignment's approved families are installed here. Installed names often carry a
// foundry or edition word ("Adobe Garamond Pro" for "Garamond"), so a listed name matches an
// installed one that contains it as whole words.
const words = (s) => String(s).toLowerCase().normalize('NFKD').replace(/[^a-z0-9]+/g, ' ').trim();

export function matchApproved(listed, installed) {
  const names = [...new Set(installed.filter((n) => typeof n === 'string' && n.trim()).map((n) => n.trim()))];
  // Each installed name is reduced to its words once, not once per listed family.
  const spaced = names.map((n) => ` ${words(n)} `);
  const found = [];
  const missing = [];
  for (const family of listed) {
    const want = ` ${words(family)} `;
    const hits = names.filter((n, i) => spaced[i].includes(want));
    if (hits.length) found.push({ listed: family, installed: hits.sort() });
    else missing.push(family);
  }
  return { found, missing };
}
