// The desktop build's side of the save file: `kelno save dump` reads the bytes
// the browser wrote, and `kelno save set-int/set-string` writes a file the
// browser must read, both through the desktop's own save store.
import { spawnSync } from 'node:child_process';
import { writeFileSync, readFileSync, rmSync } from 'node:fs';
import path from 'node:path';

export class DesktopSave {
    constructor(kelno, workDir) {
        this.m_kelno = kelno;
        this.m_workDir = workDir;
    }

    Run(args) {
        const result = spawnSync(this.m_kelno, args, {
            encoding: 'utf8',
            timeout: 30_000,
            env: { ...process.env, KELNO_DATA_DIR: this.m_workDir },
        });
        if (result.error) throw new Error(`${this.m_kelno} ${args.join(' ')}: ${result.error.message}`);
        return result;
    }

    // The cells of a save file's bytes as the desktop reads them:
    // { ints: [[id, value]...], strings: [[id, value|null]...], text }.
    Dump(bytes, name) {
        const file = path.join(this.m_workDir, name);
        writeFileSync(file, bytes);
        const result = this.Run(['save', 'dump', '--file', file]);
        if (result.status !== 0) {
            throw new Error(`kelno save dump could not read the ${name} bytes (exit ${result.status}): ${result.stderr.trim()}\n${result.stdout}`);
        }
        return { ...ParseDump(result.stdout), text: result.stdout };
    }

    // Writes the given cells into a new save file with the desktop store, in
    // the order given, and returns the file's bytes.
    Write(cells, name) {
        const file = path.join(this.m_workDir, name);
        rmSync(file, { force: true });
        for (const [id, value] of cells.ints) this.Change(['save', 'set-int', '--file', file, id, String(value)]);
        for (const [id, value] of cells.strings) {
            if (value === null) throw new Error(`the desktop cannot write a null text cell (${id}) from the command line`);
            this.Change(['save', 'set-string', '--file', file, id, value]);
        }
        return readFileSync(file);
    }

    Change(args) {
        const result = this.Run(args);
        if (result.status !== 0) throw new Error(`kelno ${args.join(' ')} failed (exit ${result.status}): ${result.stderr.trim()}`);
    }
}

// `kelno save dump` prints a header per list and one indented line per cell:
//   IntCell count=2 capacity=4
//     "Song A_HIGHSCORE" 4210
//   StringCell count=2 capacity=4
//     "Song A_RANK" "S"
//     "Song B_RANK" null
export function ParseDump(text) {
    const cells = { ints: [], strings: [], counts: {} };
    let list = null;
    for (const line of text.split('\n')) {
        const header = /^(IntCell|StringCell) count=(\d+) capacity=(\d+)/.exec(line);
        if (header) {
            list = header[1] === 'IntCell' ? cells.ints : cells.strings;
            cells.counts[header[1]] = { count: Number(header[2]), capacity: Number(header[3]) };
            continue;
        }
        const cell = /^\s+("(?:[^"\\]|\\.)*")\s+(.*)$/.exec(line);
        if (!cell || !list) continue;
        const id = Unquote(cell[1]);
        const raw = cell[2].trim();
        if (list === cells.ints) list.push([id, Number(raw)]);
        else list.push([id, raw === 'null' ? null : Unquote(raw)]);
    }
    return cells;
}

// The dump quotes like JSON except for control bytes, which it writes as \xNN.
function Unquote(quoted) {
    return JSON.parse(quoted.replace(/\\(x([0-9a-f]{2})|.)/g, (escape, _, hex) => (hex ? `\\u00${hex}` : escape)));
}
