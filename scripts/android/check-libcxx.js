#!/usr/bin/env node
// Compiles every C++ file of the app with clang and libc++, as the phone's toolchain does
// (syntax and semantics only, no code), with the flags the build gives each file. The phone-
// only files are compiled once more as on the phone: __ANDROID__ set and the NDK-style jni.h.
//
//   check-libcxx.js BUILD_DIR SOURCE_DIR [CLANG]
'use strict';
const fs = require('fs');
const path = require('path');
const os = require('os');
const { spawn } = require('child_process');

const [buildDir, sourceDir, clang = 'clang++-16'] = process.argv.slice(2);
const srcDir = path.join(path.resolve(sourceDir), 'src') + path.sep;
const commands = JSON.parse(fs.readFileSync(path.join(buildDir, 'compile_commands.json'), 'utf8'));

// Files that passed before, by a hash of their preprocessed text and flags: a rerun checks
// only what changed.
const crypto = require('crypto');
const cacheFile = path.join(buildDir, 'libcxx-check.passed');
const passedBefore = new Set(fs.existsSync(cacheFile) ? fs.readFileSync(cacheFile, 'utf8').split('\n') : []);
const passedNow = [];

// Calls back with the job's key, or null when it does not even preprocess.
function keyOf(job, done) {
  const args = job.args.filter((a) => a !== '-fsyntax-only');
  const child = spawn(clang, [...args, '-E', '-P'], { stdio: ['ignore', 'pipe', 'ignore'] });
  const hash = crypto.createHash('sha256').update(args.join('\0'));
  child.stdout.on('data', (d) => hash.update(d));
  child.on('close', (code) => done(code === 0 ? hash.digest('hex') : null));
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
  jobs.push({ file, args: [...flagsOf(entry), '-stdlib=libc++', '-fsyntax-only', file] });
  if (/\/platform\/(java\/jni_(java_bridge|android)|files\/android_asset_source)\.cpp$/.test(file)) {
    // As on the phone: the NDK's jni.h instead of the desktop JDK's.
    const phone = flagsOf(entry).filter((f) => !/^-I.*\/jvm\//.test(f));
    jobs.push({
      file: file + ' (phone)',
      args: [...phone, '-D__ANDROID__', '-isystem', '/usr/include/android/nativehelper',
        '-isystem', '/usr/include/android', '-stdlib=libc++', '-fsyntax-only', file],
    });
  }
}

let next = 0, failed = 0, passed = 0, running = 0;
const parallel = Math.max(1, Math.min(4, os.cpus().length));
function start() {
  if (next >= jobs.length) {
    if (running === 0) {
      fs.writeFileSync(cacheFile, passedNow.join('\n'));
      console.log(`clang with libc++: ${passed} passed, ${failed} failed`);
      process.exit(failed || jobs.length === 0 ? 1 : 0);
    }
    return;
  }
  const job = jobs[next++];
  running++;
  keyOf(job, (key) => {
    if (key && passedBefore.has(key)) {
      running--;
      passed++;
      passedNow.push(key);
      start();
      return;
    }
    const child = spawn(clang, job.args, { stdio: ['ignore', 'pipe', 'pipe'] });
    let output = '';
    child.stdout.on('data', (d) => (output += d));
    child.stderr.on('data', (d) => (output += d));
    child.on('close', (code) => {
      running--;
      if (code === 0) {
        passed++;
        if (key) passedNow.push(key);
      } else {
        failed++;
        console.log(`FAIL ${path.relative(sourceDir, job.file)}\n${output}`);
      }
      start();
    });
  });
}
for (let i = 0; i < parallel; i++) start();
