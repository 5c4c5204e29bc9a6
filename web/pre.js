// The page's side of the game, run before it starts: the command line from the page's address,
// the data folder kept in IndexedDB, and the sound started by the player's first touch.

// "?scene=TestRoom&seconds=30" is "--scene TestRoom --seconds 30"; a name alone is a flag.
Module['arguments'] = (function () {
  var args = [];
  var query = (typeof location !== 'undefined' && location.search) ? location.search.substring(1) : '';
  query.split('&').forEach(function (pair) {
    if (!pair) return;
    var at = pair.indexOf('=');
    var name = decodeURIComponent(at < 0 ? pair : pair.substring(0, at));
    args.push('--' + name);
    if (at >= 0) args.push(decodeURIComponent(pair.substring(at + 1).replace(/\+/g, ' ')));
  });
  return args;
})();

// The save file and the preferences live in /locura-data (the game's data folder in a
// browser), read in from IndexedDB before the game starts and written back after each save.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  FS.mkdir('/locura-data');
  FS.mount(IDBFS, {}, '/locura-data');
  addRunDependency('locura-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Storage: the saved data could not be read from the browser: ' + error);
    removeRunDependency('locura-data');
  });
});

var locuraFlush = { running: false, again: false, done: 0 };
Module['locuraFlushStorage'] = function () {
  if (locuraFlush.running) {
    locuraFlush.again = true;
    return;
  }
  locuraFlush.running = true;
  FS.syncfs(false, function (error) {
    locuraFlush.running = false;
    if (error) console.error('Storage: the data could not be written to the browser: ' + error);
    else Module['locuraStorageFlushes'] = ++locuraFlush.done;
    if (locuraFlush.again) {
      locuraFlush.again = false;
      Module['locuraFlushStorage']();
    }
  });
};

// Browsers start sound only from a user gesture. A touch counts when the finger lifts (Chrome
// ignores touchstart), so the sound context is resumed on every such event until it runs.
(function () {
  var events = ['touchend', 'mouseup', 'click', 'keydown'];
  function contexts() {
    var found = [];
    if (typeof AL === 'undefined' || !AL.contexts) return found;
    for (var id in AL.contexts) {
      var context = AL.contexts[id];
      if (context && context.audioCtx) found.push(context.audioCtx);
    }
    return found;
  }
  function unlock() {
    var waiting = contexts().filter(function (audio) { return audio.state !== 'running'; });
    if (contexts().length > 0 && waiting.length === 0) {
      events.forEach(function (name) { window.removeEventListener(name, unlock, true); });
      return;
    }
    waiting.forEach(function (audio) {
      audio.resume().then(function () {
        if (audio.state === 'running' && !Module['locuraAudioStarted']) {
          Module['locuraAudioStarted'] = true;
          console.log('Audio: sound started by the first touch');
        }
      });
    });
  }
  if (typeof window !== 'undefined')
    events.forEach(function (name) { window.addEventListener(name, unlock, true); });
})();
