// The program's bytes as text, and text as the bytes the program reads.

// The program's bytes as a terminal that uses UTF-8 shows them, except that a
// byte that is no part of a UTF-8 character stands for its own code: the
// board's frame, byte 172, shows as ¬.
export class ConsoleDecoder {
  constructor() { this.pending = []; }
  decode(bytes) {
    const all = this.pending.concat(Array.from(bytes));
    this.pending = [];
    let out = '';
    for (let i = 0; i < all.length;) {
      const b = all[i];
      const need = b >= 0xc2 && b <= 0xdf ? 1 : b >= 0xe0 && b <= 0xef ? 2 : b >= 0xf0 && b <= 0xf4 ? 3 : 0;
      const tail = all.slice(i + 1, i + 1 + need);
      const fits = need > 0 && tail.every((c) => (c & 0xc0) === 0x80);
      if (fits && tail.length < need) {
        this.pending = all.slice(i);  // the character goes on in the next piece
        break;
      }
      if (fits) {
        out += new TextDecoder().decode(new Uint8Array(all.slice(i, i + 1 + need)));
        i += 1 + need;
      } else {
        out += String.fromCharCode(b);
        i += 1;
      }
    }
    return out;
  }
}

export const encoder = new TextEncoder();
