#!/usr/bin/env node
// Checks that every class the manifest names is compiled and is what its element needs: an
// activity must extend android.app.Activity, a provider android.content.ContentProvider, and
// so on. The package linker cannot tell, since the package it links carries no code.
//
//   check-manifest-classes.js --manifest AndroidManifest.xml --classes DIR [--javap PATH]
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

const args = { javap: 'javap' };
for (let i = 2; i < process.argv.length; i += 2) args[process.argv[i].replace(/^--/, '')] = process.argv[i + 1];
if (!args.manifest || !args.classes) throw new Error('usage: --manifest FILE --classes DIR [--javap PATH]');

// What each element's class must extend.
const bases = {
  application: 'android.app.Application',
  activity: 'android.app.Activity',
  service: 'android.app.Service',
  receiver: 'android.content.BroadcastReceiver',
  provider: 'android.content.ContentProvider',
};

const xml = fs.readFileSync(args.manifest, 'utf8').replace(/<!--[\s\S]*?-->/g, '');
const pkg = (xml.match(/<manifest\b[^>]*\bpackage="([^"]+)"/) || [])[1];
if (!pkg) throw new Error(`${args.manifest}: no package`);

// The superclass of `name` as its class file says, or null when no class file is there.
function superOf(name) {
  const file = path.join(args.classes, ...name.split('.')) + '.class';
  if (!fs.existsSync(file)) return null;
  const text = execFileSync(args.javap, ['-cp', args.classes, name], { encoding: 'utf8' });
  const m = text.match(/\bclass [\w.$]+(?:<[^>]*>)? extends ([\w.$]+)/);
  return m ? m[1] : 'java.lang.Object';
}

const failures = [];
let checked = 0;
for (const m of xml.matchAll(/<(application|activity|service|receiver|provider)\b([^>]*)>/g)) {
  const [, element, attributes] = m;
  const named = attributes.match(/\bandroid:name="([^"]+)"/);
  if (!named) {
    if (element !== 'application') failures.push(`<${element}> names no class`);
    continue;
  }
  checked++;
  const raw = named[1];
  const name = raw.startsWith('.') ? pkg + raw : raw.includes('.') ? raw : `${pkg}.${raw}`;
  const chain = [name];
  let current = name;
  let found = superOf(current);
  if (found === null) {
    failures.push(`<${element} android:name="${raw}">: no compiled class ${name}`);
    continue;
  }
  // Up the compiled chain; a platform class the stand-ins do not compile ends it.
  while (found !== null && current !== bases[element] && current !== 'java.lang.Object') {
    current = found;
    chain.push(current);
    found = superOf(current);
  }
  if (!chain.includes(bases[element])) {
    failures.push(`<${element} android:name="${raw}">: ${chain.join(' -> ')} does not extend ${bases[element]}`);
  }
}
for (const f of failures) console.log('FAIL ' + f);
console.log(`manifest classes: ${checked - failures.length} of ${checked} named classes passed`);
process.exit(failures.length ? 1 : 0);
