// Linked into the module's JavaScript (emcc --post-js), where the runtime's
// own state is in reach: the module's state while the program waits for
// input, kept and brought back, so that a take back goes back to an earlier
// wait at once instead of replaying the game. At a wait the program is
// fully unwound (Asyncify): its state is the memory, the stack pointer, the
// Asyncify data the wait was unwound into, and the file of its game record.
Module['velmarState'] = (() => {
  const PAGE = 65536;
  const RECORD = '/velmar.pgn';
  const same = (a, memory, start) => {
    const x = new Int32Array(a.buffer, a.byteOffset, a.length >> 2);
    const y = new Int32Array(memory.buffer, start, a.length >> 2);
    for (let i = 0; i < x.length; i++) if (x[i] !== y[i]) return false;
    return true;
  };
  const recordNode = () => {
    try {
      return FS.lookupPath(RECORD).node;
    } catch (error) {
      return null;
    }
  };
  return {
    // The state now, sharing with `base` (an earlier state) the pages that
    // have not changed since; `fresh` counts the bytes of the others.
    save(base) {
      const memory = new Uint8Array(wasmMemory.buffer);
      const pages = [];
      let fresh = 0;
      for (let start = 0; start < memory.length; start += PAGE) {
        const end = Math.min(start + PAGE, memory.length);
        const old = base && base.pages[pages.length];
        if (old && old.length === end - start && same(old, memory, start)) {
          pages.push(old);
        } else {
          pages.push(memory.slice(start, end));
          fresh += end - start;
        }
      }
      const node = recordNode();
      const record = node && node.contents ? node.contents.slice(0, node.usedBytes) : null;
      return { pages, fresh, stack: stackSave(), data: Asyncify.currData, record };
    },
    // Only at a wait for input, with a state saved at a wait of this run.
    restore(state) {
      const memory = new Uint8Array(wasmMemory.buffer);
      let at = 0;
      for (const page of state.pages) {
        memory.set(page, at);
        at += page.length;
      }
      memory.fill(0, at);  // memory grown since then: nothing there yet
      stackRestore(state.stack);
      Asyncify.currData = state.data;
      const node = recordNode();
      if (node) {
        node.contents = state.record ? state.record.slice() : null;
        node.usedBytes = state.record ? state.record.length : 0;
      }
    },
  };
})();
