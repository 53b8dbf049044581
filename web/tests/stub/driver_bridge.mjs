// The stub page's game: the native `vornel-xo --driver` run by the test server, one process per
// page load on one store file, so a reload keeps what the game stored. The stub page reaches
// it with synchronous requests to /__driver (a command line in, the driver's answer out).
import { spawn } from 'node:child_process';
import { createInterface } from 'node:readline';

export function driverBridge(game, prefsPath) {
  let proc = null;
  let lines = null;
  const waiting = [];

  function launch(language) {
    if (proc) proc.kill();
    proc = spawn(game, ['--driver', '--prefs', prefsPath, '--language', language, '--seed', '1'], {
      stdio: ['pipe', 'pipe', 'inherit'],
      env: { ...process.env, SDL_VIDEODRIVER: 'offscreen', SDL_AUDIODRIVER: 'dummy' },
    });
    lines = createInterface({ input: proc.stdout });
    lines.on('line', (l) => waiting.shift()?.(l));
  }

  function run(line) {
    return new Promise((resolve) => {
      waiting.push(resolve);
      proc.stdin.write(line.replace(/\n/g, ' ') + '\n');
    });
  }

  return {
    async handle(req, res, body) {
      const url = new URL(req.url, 'http://127.0.0.1');
      if (url.pathname === '/__driver/launch') {
        launch(body.startsWith('fr') ? 'French' : 'English');
        res.writeHead(200).end('{"ok": true}');
        return true;
      }
      if (url.pathname === '/__driver') {
        const answer = await run(body);
        res.writeHead(200, { 'content-type': 'application/json' }).end(answer);
        return true;
      }
      return false;
    },
    close() {
      if (proc) proc.kill();
    },
  };
}
