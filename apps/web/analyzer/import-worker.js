// The page's song analyzer, in a worker of its own so the game keeps drawing
// and playing while a song is analysed. One message in:
//   { file, title, rate, channels: [Float32Array, ...], keepsOgg, analyzer, wasm }
// (the channels transferred, not copied; analyzer is the URL of analyzer.js
// and wasm the bytes of analyzer.wasm, both held by the page since it loaded,
// so a song is imported with the network off), and messages out:
//   { progress }  while it works,
//   { done: { name, title, files: { FILENAME: Uint8Array }, seconds, platforms, heapBytes, ms } }
//   or { error: "FILE: problem" }.
// The page ends the worker to cancel; each import has a fresh worker.
onmessage = async (event) => {
    const song = event.data;
    try {
        importScripts(song.analyzer);
        const analyzer = await KelnoAnalyzer({
            wasmBinary: song.wasm,
            onProgress: (fraction) => postMessage({ progress: fraction }),
            print: (text) => console.log(text),
            printErr: (text) => console.error(text),
        });
        analyzer.kelnoSong = { channels: song.channels, at: 0 };
        const started = performance.now();
        const file = analyzer.allocateUTF8(song.file);
        const title = analyzer.allocateUTF8(song.title);
        const answer = JSON.parse(analyzer.UTF8ToString(analyzer._kelno_import_song(
            song.rate, song.channels.length, song.channels[0].length, file, title, song.keepsOgg ? 1 : 0)));
        const ms = performance.now() - started;
        if (answer.error) {
            postMessage({ error: answer.error });
            return;
        }
        const files = {};
        const transfer = [];
        for (const name of answer.files) {
            const bytes = analyzer.FS.readFile(answer.folder + '/' + name);
            files[name] = bytes;
            transfer.push(bytes.buffer);
        }
        postMessage({ done: { ...answer, files, ms } }, transfer);
    } catch (e) {
        postMessage({ error: song.file + ': the analyzer failed (' + (e && e.message || e) + ')' });
    }
};
