#!/usr/bin/env node
// Checks every platform class, method and field that compiled Java code uses, and every
// public member the desktop stand-ins declare, against the Android API's TypeScript
// declarations (@nativescript/types-android: one merged file with "@since N" on each member
// newer than its first level). A member that does not exist, or appears after --min-api,
// fails the check, and so does one whose return type or static-ness differs from the
// platform's (the declarations spell every number type "number": an int where the platform
// has a long passes). The app's Java is kept free of lambdas and method references: the
// phone's dexer would rewrite them, but the check refuses the invokedynamic they compile to.
//
//   check-api-levels.js --types FILE.d.ts --min-api N --classes DIR [--javap PATH]
//     [--app-prefix com/addoninstaller/] [--skip com/addoninstaller/desktop/]
'use strict';
const fs = require('fs');
const path = require('path');
const { execFileSync } = require('child_process');

function parseArgs(argv) {
  const args = { javap: 'javap', appPrefix: 'com/addoninstaller/', skip: [] };
  for (let i = 2; i < argv.length; i += 2) {
    const key = argv[i].replace(/^--/, '');
    const value = argv[i + 1];
    if (key === 'skip') args.skip.push(value);
    else args[key.replace(/-(\w)/g, (_, c) => c.toUpperCase())] = value;
  }
  for (const need of ['types', 'minApi', 'classes']) {
    if (!args[need]) throw new Error(`missing --${need.replace(/[A-Z]/g, (c) => '-' + c.toLowerCase())}`);
  }
  args.minApi = Number(args.minApi);
  return args;
}

// ---- the declarations -------------------------------------------------------------------

// Splits "a: x, b: y<p, q>" at its top-level commas.
function splitTop(text) {
  const parts = [];
  let depth = 0, start = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '<' || c === '(' || c === '{') depth++;
    else if (c === '>' || c === ')' || c === '}') depth--;
    else if (c === ',' && depth === 0) { parts.push(text.slice(start, i)); start = i + 1; }
  }
  if (text.slice(start).trim()) parts.push(text.slice(start));
  return parts.map((p) => p.trim());
}

// One spelling for a declared type: no "| null", no type arguments.
function normalTsType(type) {
  type = type.replace(/\s*\|\s*null\b/g, '').trim();
  const array = type.match(/^androidNative\.Array<(.*)>$/);
  if (array) return 'androidNative.Array<' + normalTsType(array[1]) + '>';
  return type.replace(/<.*>$/, '');
}

function parseDeclarations(file) {
  const classes = new Map();
  const frames = [];  // {kind: 'module'|'class'|'other', name}
  let since = 0;
  const lines = fs.readFileSync(file, 'utf8').split('\n');
  const outer = () => frames.filter((f) => f.kind !== 'other').map((f) => f.name);
  const qualified = (name) => outer().concat(name).join('.');
  for (const raw of lines) {
    const line = raw.trim();
    if (line.startsWith('/**') || line.startsWith('*')) {
      const m = line.match(/@since (\d+)/);
      if (m) since = Number(m[1]);
      continue;
    }
    const top = frames[frames.length - 1];
    let opened = null;
    let m;
    if ((m = line.match(/^(?:declare |export )module ([\w.]+) \{/))) {
      opened = { kind: 'module', name: m[1] };
    } else if ((m = line.match(/^export (?:abstract )?class (\w+)(?:<[^>]*>)?\s+(?:extends ([\w.]+)(?:<.*?>)?)?\s*(?:implements (.*?))?\s*\{/))) {
      const name = qualified(m[1]);
      const supers = [];
      if (m[2]) supers.push(m[2]);
      if (m[3]) for (const s of splitTop(m[3])) supers.push(s.replace(/<.*$/, ''));
      classes.set(name, { since, supers, members: new Map() });
      opened = { kind: 'class', name: m[1] };
      since = 0;
    } else if (top && top.kind === 'class' && (m = line.match(/^public (static )?(?:abstract )?(\w+)(?:<[^(]*>)?\((.*)\)(?::\s*(.*))?;$/))) {
      const cls = classes.get(outer().join('.'));
      const params = m[3].trim() ? splitTop(m[3]).map((p) => normalTsType(p.replace(/^\w+\??:\s*/, ''))) : [];
      const name = m[2] === 'constructor' ? '<init>' : m[2];
      const returns = m[4] ? normalTsType(m[4]) : undefined;
      if (!cls.members.has(name)) cls.members.set(name, []);
      cls.members.get(name).push({ kind: 'method', since, params, returns, isStatic: !!m[1] });
      since = 0;
    } else if (top && top.kind === 'class' && (m = line.match(/^public (static )?(?:readonly )?(\w+): /))) {
      const cls = classes.get(outer().join('.'));
      if (!cls.members.has(m[2])) cls.members.set(m[2], []);
      cls.members.get(m[2]).push({ kind: 'field', since, isStatic: !!m[1] });
      since = 0;
    } else if (line && !line.startsWith('//')) {
      since = 0;
    }
    const opens = (line.match(/\{/g) || []).length;
    const closes = (line.match(/\}/g) || []).length;
    for (let i = 0; i < opens; i++) frames.push(i === 0 && opened ? opened : { kind: 'other' });
    for (let i = 0; i < closes; i++) frames.pop();
  }
  return classes;
}

// ---- the class files ----------------------------------------------------------------------

// A JVM descriptor's parameter types, spelled as the declarations spell them.
function descriptorParams(descriptor) {
  return descriptorTypes(descriptor.slice(1, descriptor.indexOf(')')));
}

// A method descriptor's return type, or a field descriptor's type, spelled the same way.
function descriptorReturn(descriptor) {
  return descriptorTypes(descriptor.slice(descriptor.indexOf(')') + 1))[0];
}

function descriptorTypes(inside) {
  const types = [];
  for (let i = 0; i < inside.length;) {
    let dims = 0;
    while (inside[i] === '[') { dims++; i++; }
    let type;
    if (inside[i] === 'L') {
      const end = inside.indexOf(';', i);
      type = tsOfClass(inside.slice(i + 1, end));
      i = end + 1;
    } else {
      type = { Z: 'boolean', C: 'string', V: 'void' }[inside[i]] || 'number';
      i++;
    }
    for (let d = 0; d < dims; d++) type = `androidNative.Array<${type}>`;
    types.push(type);
  }
  return types;
}

function tsOfClass(internal) {
  const dotted = internal.replace(/[/$]/g, '.');
  if (dotted === 'java.lang.String' || dotted === 'java.lang.CharSequence') return 'string';
  if (dotted === 'java.lang.Object') return 'any';
  return dotted;
}

function javap(args, javapPath) {
  return execFileSync(javapPath, args, { encoding: 'utf8', maxBuffer: 64 << 20 });
}

function classFiles(dir) {
  const out = [];
  for (const entry of fs.readdirSync(dir, { withFileTypes: true })) {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) out.push(...classFiles(full));
    else if (entry.name.endsWith('.class')) out.push(full);
  }
  return out;
}

// Platform members the app's compiled code refers to, from its constant pools.
function referencesOf(files, javapPath) {
  const refs = [];
  if (!files.length) return refs;
  const text = javap(['-v', '-p', ...files], javapPath);
  // How the code reaches each member: a static instruction or an instance one.
  const staticUse = new Map();
  for (const line of text.split('\n')) {
    const use = line.match(/\b(invoke\w+|[gp]et(?:static|field))\s+#\d+(?:,\s*\d+)?\s+\/\/\s+(?:Method|InterfaceMethod|Field)\s+(\S+)$/);
    if (use && use[1] !== 'invokespecial') staticUse.set(use[2], /static$/.test(use[1]));
  }
  let current = '';
  for (const line of text.split('\n')) {
    const head = line.match(/^(?:public |final |abstract )*(?:class|interface) ([\w.$]+)/);
    if (head) current = head[1];
    if (/=\s+InvokeDynamic\s/.test(line)) {
      refs.push({ from: current, owner: current.replace(/\./g, '/'), kind: 'lambda' });
      continue;
    }
    const m = line.match(/=\s+(Methodref|InterfaceMethodref|Fieldref|Class)\s+.*\/\/\s+(.*)$/);
    if (!m) continue;
    const target = m[2].trim();
    if (m[1] === 'Class') {
      const name = target.replace(/^"|"$/g, '');
      if (!name.startsWith('[')) refs.push({ from: current, owner: name, kind: 'class' });
      continue;
    }
    const r = target.match(/^([\w/$]+)\.("?[\w<>$]+"?):(.*)$/);
    if (!r) continue;
    const name = r[2].replace(/"/g, '');
    const isStatic = staticUse.get(`${r[1]}.${r[2]}:${r[3]}`);
    refs.push(m[1] === 'Fieldref'
      ? { from: current, owner: r[1], kind: 'field', name, isStatic }
      : { from: current, owner: r[1], kind: 'method', name, params: descriptorParams(r[3]),
          returns: name === '<init>' ? undefined : descriptorReturn(r[3]), isStatic });
  }
  return refs;
}

// Public and protected members a stand-in class declares.
function declaredMembers(files, javapPath) {
  const refs = [];
  if (!files.length) return refs;
  const text = javap(['-p', '-s', ...files], javapPath);
  let owner = null, pending = null;
  for (const line of text.split('\n')) {
    const head = line.match(/^(public |protected |private )?.*?(?:class|interface) ([\w.$]+)/);
    if (head && !line.startsWith(' ')) {
      owner = head[1] && head[1].trim() !== 'private' ? head[2].replace(/\./g, '/') : null;
      if (owner) refs.push({ from: head[2], owner, kind: 'class' });
      continue;
    }
    if (!owner) continue;
    const member = line.match(/^\s+(public|protected) (.*);$/);
    if (member) { pending = member[2]; continue; }
    const descriptor = line.match(/^\s+descriptor: (.*)$/);
    if (descriptor && pending !== null) {
      const decl = pending;
      pending = null;
      if (/\bstatic \{\}/.test(decl)) continue;
      const isMethod = decl.includes('(');
      const nameMatch = isMethod ? decl.match(/([\w.$]+)\(/) : decl.match(/(\w+)$/);
      let name = nameMatch[1];
      if (isMethod && name.replace(/\$/g, '.') === owner.replace(/[/$]/g, '.')) name = '<init>';
      else name = name.split('.').pop();
      const isStatic = /\bstatic\b/.test(decl);
      refs.push(isMethod
        ? { from: owner, owner, kind: 'method', name, params: descriptorParams(descriptor[1]),
            returns: name === '<init>' ? undefined : descriptorReturn(descriptor[1]), isStatic }
        : { from: owner, owner, kind: 'field', name, isStatic });
    } else if (line.trim() && !descriptor) {
      pending = null;
    }
  }
  return refs;
}

// ---- the check ----------------------------------------------------------------------------

function sameParams(declared, used) {
  if (declared.length !== used.length) return false;
  return declared.every((d, i) => d === used[i] || /^[A-Z]\w*$/.test(d) ||
    (d === 'any' && !['number', 'boolean'].includes(used[i])));
}

// A declared return type against a used one: the same spelling, or a declared type that
// takes any object (any, a type parameter) and an object type.
function sameReturn(declared, used) {
  if (declared === undefined || used === undefined || declared === used) return true;
  const object = !['number', 'boolean', 'void', 'string'].includes(used);
  return (declared === 'any' || /^[A-Z]\w*$/.test(declared)) && (object || used === 'string');
}

// Whether a declared member is the one `ref` uses; `loose` compares names and parameters only.
function matches(m, ref, loose) {
  if (m.kind !== ref.kind) return false;
  if (ref.kind === 'method' && !sameParams(m.params, ref.params)) return false;
  if (loose) return true;
  if (ref.isStatic !== undefined && m.isStatic !== undefined && ref.isStatic !== m.isStatic) return false;
  return ref.kind !== 'method' || sameReturn(m.returns, ref.returns);
}

// What the platform's member of that name and parameters is like, when `ref` differs from it
// in return type or static-ness; null when there is no such member.
function differenceOf(classes, ref, owner, seen = new Set()) {
  const cls = classes.get(owner);
  if (!cls || seen.has(owner)) return null;
  seen.add(owner);
  for (const m of cls.members.get(ref.name) || []) {
    if (!matches(m, ref, true)) continue;
    const parts = [];
    if (ref.isStatic !== undefined && m.isStatic !== ref.isStatic) {
      parts.push(ref.isStatic ? 'static here, an instance member on the platform'
                              : 'an instance member here, static on the platform');
    }
    if (ref.kind === 'method' && !sameReturn(m.returns, ref.returns)) {
      parts.push(`returns ${ref.returns}, the platform's returns ${m.returns}`);
    }
    if (parts.length) return parts.join('; ');
  }
  for (const s of cls.supers) {
    const found = differenceOf(classes, ref, s, seen);
    if (found) return found;
  }
  return null;
}

// The lowest level at which `ref` exists on its class or a supertype, or null.
function levelOf(classes, ref, owner, seen = new Set()) {
  const cls = classes.get(owner);
  if (!cls || seen.has(owner)) return null;
  seen.add(owner);
  if (ref.kind === 'class') return cls.since;
  let best = null;
  for (const m of cls.members.get(ref.name) || []) {
    if (!matches(m, ref, false)) continue;
    const level = Math.max(m.since, cls.since);
    if (best === null || level < best) best = level;
  }
  if (ref.name === '<init>') return best;
  for (const s of cls.supers) {
    const level = levelOf(classes, ref, s, seen);
    if (level !== null && (best === null || level < best)) best = level;
  }
  if (best === null && ref.kind === 'method' && owner !== 'java.lang.Object') {
    best = levelOf(classes, ref, 'java.lang.Object', seen);
  }
  return best;
}

function describe(ref) {
  const owner = ref.owner.replace(/[/$]/g, '.');
  if (ref.kind === 'class') return owner;
  if (ref.kind === 'lambda') return `${owner}: a lambda or method reference`;
  if (ref.kind === 'field') return `${owner}.${ref.name}`;
  return `${owner}.${ref.name}(${ref.params.join(', ')})`;
}

function main() {
  const args = parseArgs(process.argv);
  const classes = parseDeclarations(args.types);
  const files = classFiles(args.classes).map((f) => path.relative(args.classes, f));
  const skipped = (f) => args.skip.some((s) => f.startsWith(s));
  const isPlatform = (internal) => /^(android|java|javax|org\/json|org\/xml|org\/w3c)\//.test(internal);
  const appFiles = files.filter((f) => f.startsWith(args.appPrefix) && !skipped(f));
  const standInFiles = files.filter((f) => isPlatform(f) && !skipped(f));
  const abs = (list) => list.map((f) => path.join(args.classes, f));

  const refs = [
    ...referencesOf(abs(appFiles), args.javap).filter((r) => r.kind === 'lambda' || isPlatform(r.owner)),
    ...declaredMembers(abs(standInFiles), args.javap),
  ];
  const seen = new Set();
  const failures = [];
  let checked = 0;
  for (const ref of refs) {
    const key = describe(ref);
    if (seen.has(key)) continue;
    seen.add(key);
    checked++;
    if (ref.kind === 'lambda') {
      failures.push(`${key} (invokedynamic): keep the app's Java free of them`);
      continue;
    }
    const level = levelOf(classes, ref, ref.owner.replace(/[/$]/g, '.'));
    const difference = level === null ? differenceOf(classes, ref, ref.owner.replace(/[/$]/g, '.')) : null;
    if (difference) failures.push(`${key}: ${difference} (used by ${ref.from})`);
    else if (level === null) failures.push(`${key}: not in the Android API (used by ${ref.from})`);
    else if (level > args.minApi) failures.push(`${key}: needs API ${level}, the app's minimum is ${args.minApi} (used by ${ref.from})`);
  }
  for (const f of failures) console.log('FAIL ' + f);
  console.log(`${checked} platform classes and members checked against API ${args.minApi}: ` +
    `${checked - failures.length} passed, ${failures.length} failed`);
  process.exit(failures.length ? 1 : 0);
}

main();
