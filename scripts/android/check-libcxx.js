#!/usr/bin/env node
// Compiles every C++ file of the app with clang and libc++ as the phone's toolchain does,
// with the flags the build gives each file. The files of the phone build (all of src/ but
// those in desktop-only.txt) are compiled as on the phone, into objects: __ANDROID__ and
// __ANDROID_API__ set to the minimum level, the NDK-style jni.h. Every C function an object
// then calls must appear at or below that level in bionic-levels.txt (the table of the
// phone's C library). The desktop-only files are checked for syntax and semantics only.
//
//   check-libcxx.js BUILD_DIR SOURCE_DIR [CLANG] [MIN_API]
'use strict';
const fs = require('fs');
const path = require('path');
const os = require('os');
const { spawn, execFileSync } = require('child_process');

const [buildDir, sourceDir, clang = 'clang++-16', minApiText = '21'] = process.argv.slice(2);
const minApi = Number(minApiText);
const srcDir = path.join(path.resolve(sourceDir), 'src') + path.sep;
const commands = JSON.parse(fs.readFileSync(path.join(buildDir, 'compile_commands.json'), 'utf8'));

// "name level" a line, or "name host" for a name only the desktop's headers make, or
// "name outside" for one of a library the phone build brings; '#' starts a comment.
const levelsFile = path.join(__dirname, 'bionic-levels.txt');
const levelsText = fs.readFileSync(levelsFile, 'utf8');
const levels = new Map();
for (const line of levelsText.split('\n')) {
  const words = line.replace(/#.*/, '').trim().split(/\s+/);
  if (words.length === 2 && (/^\d+$/.test(words[1]) || ['host', 'outside'].includes(words[1]))) {
    levels.set(words[0], /^\d+$/.test(words[1]) ? Number(words[1]) : 0);
  } else if (words[0]) {
    throw new Error(`${levelsFile}: not "name level|host|outside": ${line}`);
  }
}
// Paths under the source folder, '*' matching within one folder.
const desktopOnly = fs.readFileSync(path.join(__dirname, 'desktop-only.txt'), 'utf8').split('\n')
  .map((l) => l.replace(/#.*/, '').trim()).filter(Boolean)
  .map((p) => new RegExp('^' + p.split('*').map((x) => x.replace(/[.+?^${}()|[\]\\]/g, '\\$&')).join('[^/]*') + '$'));
const isPhoneFile = (file) => {
  const relative = path.relative(path.resolve(sourceDir), file);
  return !desktopOnly.some((re) => re.test(relative));
};
// Symbols an object may leave open that are not the C library's: C++ (mangled), the C++
// runtime and unwinder, and the libraries the phone build brings along (SDL and its three,
// libcurl, ICU's versioned names).
const notLibc = (name) => /^_Z/.test(name) || /^__cxa_|^__gxx_personality|^_Unwind_/.test(name) ||
  /^(SDL|TTF|IMG|Mix)_/.test(name) || /^curl_/.test(name) || /_\d+$/.test(name);
const objectsDir = fs.mkdtempSync(path.join(path.resolve(buildDir), 'libcxx-check-'));

// The C functions `object` calls above the minimum level or missing from the table.
function libcProblems(object) {
  const out = execFileSync('nm', ['-u', object], { encoding: 'utf8' });
  const problems = [];
  for (const line of out.split('\n')) {
    const name = line.trim().split(/\s+/).pop();
    if (!name || notLibc(name)) continue;
    const level = levels.get(name);
    if (level === undefined) {
      problems.push(`calls ${name}, which scripts/android/bionic-levels.txt does not list ` +
        '(add it with the API level it appeared at in bionic)');
    } else if (level > minApi) {
      problems.push(`calls ${name}, which the phone's C library has from API ${level} only ` +
        `(the app's minimum is ${minApi}): give the file a form for older levels`);
    }
  }
  return problems;
}

// Files that passed before: each job's key is a hash of its flags and of the text of every
// file its compile read (the compiler's dependency list), so a rerun checks only what
// changed and a clean run preprocesses nothing twice.
const crypto = require('crypto');
const cacheFile = path.join(buildDir, 'libcxx-check.passed.json');
let passedBefore = {};
try {
  passedBefore = JSON.parse(fs.readFileSync(cacheFile, 'utf8'));
} catch (e) {
  passedBefore = {};
}
const passedNow = {};

function keyOf(job, deps) {
  const hash = crypto.createHash('sha256').update(job.args.join('\0').replace(objectsDir, ''));
  if (job.object) hash.update(levelsText);
  for (const dep of deps) {
    hash.update('\0' + dep + '\0');
    try {
      hash.update(fs.readFileSync(dep));
    } catch (e) {
      return null;
    }
  }
  return hash.digest('hex');
}
const jobName = (job) => job.file;

// The files a make-style dependency file names, less its target.
function depsOf(depFile) {
  let text;
  try {
    text = fs.readFileSync(depFile, 'utf8');
  } catch (e) {
    return null;
  }
  const words = text.replace(/\\\n/g, ' ').replace(/^[^:]*:/, '').split(/\s+/).filter(Boolean);
  return words.map((w) => w.replace(/\\ /g, ' '));
}

// The build's own flags for one file, less those of GCC's output and dependency files and
// its precompiled header (clang cannot read GCC's, and without it each file must include
// what it uses).
function flagsOf(entry) {
  const words = entry.arguments || entry.command.match(/(?:[^\s"]+|"(?:\\.|[^"])*")+/g);
  const out = [];
  for (let i = 1; i < words.length; i++) {
    const w = words[i].replace(/^"(.*)"$/, '$1').replace(/\\"/g, '"');
    if (w === '-o' || w === '-MF' || w === '-MT' || w === '-c') { i++; continue; }
    if (w === '-include' && /cmake_pch\.hxx$/.test(words[i + 1] || '')) { i++; continue; }
    if (w === '-Winvalid-pch') continue;
    if (w === '-MD' || w === entry.file || w === 'ccache' || /^-W(no-)?error=/.test(w)) continue;
    if (w.endsWith('/g++') || w === 'g++') continue;
    out.push(w);
  }
  return out;
}

const jobs = [];
for (const entry of commands) {
  const file = path.resolve(entry.directory, entry.file);
  if (!file.startsWith(srcDir)) continue;
  if (!isPhoneFile(file)) {
    jobs.push({ file, args: [...flagsOf(entry), '-stdlib=libc++', '-fsyntax-only', file] });
  } else {
    // As on the phone: the NDK's jni.h instead of the desktop JDK's, and code without
    // optimisation, so that every call a header's inline code makes stays in the object.
    const phone = flagsOf(entry).filter((f) => !/^-I.*\/jvm\//.test(f) && !/^-O|^-g$/.test(f));
    const object = path.join(objectsDir, `${jobs.length}.o`);
    jobs.push({
      file: file + ' (phone)',
      object,
      args: [...phone, '-O0', '-D__ANDROID__', `-D__ANDROID_API__=${minApi}`,
        '-isystem', '/usr/include/android/nativehelper', '-isystem', '/usr/include/android',
        '-isystem', path.join(__dirname, 'include'),
        '-stdlib=libc++', '-c', '-o', object, file],
    });
  }
}

let next = 0, failed = 0, passed = 0, running = 0;
// What the process may run on (a CI pinned to two cores), not every processor of the machine.
const cores = os.availableParallelism ? os.availableParallelism() : os.cpus().length;
const parallel = Math.max(1, Math.min(4, cores));
function start() {
  if (next >= jobs.length) {
    if (running === 0) {
      fs.writeFileSync(cacheFile, JSON.stringify(passedNow));
      fs.rmSync(objectsDir, { recursive: true, force: true });
      console.log(`clang with libc++: ${passed} passed, ${failed} failed`);
      process.exit(failed || jobs.length === 0 ? 1 : 0);
    }
    return;
  }
  const job = jobs[next++];
  running++;
  const before = passedBefore[jobName(job)];
  if (before && keyOf(job, before.deps) === before.key) {
    running--;
    passed++;
    passedNow[jobName(job)] = before;
    setImmediate(start);
    return;
  }
  const depFile = path.join(objectsDir, `${next}.d`);
  const child = spawn(clang, [...job.args, '-MD', '-MF', depFile], { stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout.on('data', (d) => (output += d));
  child.stderr.on('data', (d) => (output += d));
  child.on('close', (code) => {
    running--;
    if (code === 0 && job.object) {
      const problems = libcProblems(job.object);
      fs.rmSync(job.object, { force: true });
      if (problems.length) {
        code = 1;
        output += problems.map((p) => `  ${p}\n`).join('');
      }
    }
    if (code === 0) {
      passed++;
      const deps = depsOf(depFile);
      const key = deps && keyOf(job, deps);
      if (key) passedNow[jobName(job)] = { key, deps };
    } else {
      failed++;
      console.log(`FAIL ${path.relative(sourceDir, job.file)}\n${output}`);
    }
    fs.rmSync(depFile, { force: true });
    start();
  });
}
for (let i = 0; i < parallel; i++) start();
