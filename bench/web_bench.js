// Runs the bench compiled to WebAssembly (the web build's velmar-bench.js,
// made with the page's code flags) under Node.js, with the bench's own
// arguments; its output goes to standard output as the native bench's does.
//
//   node bench/web_bench.js BUILD/web/velmar-bench.js [--nodes N]
'use strict';

const fs = require('fs');
const path = require('path');

async function main() {
  const [modulePath, ...args] = process.argv.slice(2);
  if (!modulePath) {
    process.stderr.write('usage: node bench/web_bench.js velmar-bench.js [bench arguments]\n');
    process.exit(2);
  }
  const createVelmarBench = require(path.resolve(modulePath));
  // The module's bytes handed over: a Node.js with fetch would otherwise
  // try to fetch the file as a URL.
  const wasmBinary = fs.readFileSync(path.resolve(modulePath).replace(/\.js$/, '.wasm'));
  const bench = await createVelmarBench({
    wasmBinary,
    velmarWrite: (bytes) => process.stdout.write(bytes),
    velmarRead: async () => 0,
    print: (line) => process.stdout.write(line + '\n'),
    printErr: (line) => process.stderr.write(line + '\n'),
  });
  const argvWords = ['velmar-bench', ...args];
  const argv = bench._malloc(4 * (argvWords.length + 1));
  argvWords.forEach((word, i) => {
    const size = bench.lengthBytesUTF8(word) + 1;
    const pointer = bench._malloc(size);
    bench.stringToUTF8(word, pointer, size);
    bench.HEAP32[(argv >> 2) + i] = pointer;
  });
  bench.HEAP32[(argv >> 2) + argvWords.length] = 0;
  const status = await bench.ccall('main', 'number', ['number', 'number'], [argvWords.length, argv], { async: true });
  process.exitCode = status;
}

main().catch((error) => {
  process.stderr.write(`web_bench.js: ${error.stack || error}\n`);
  process.exit(1);
});
