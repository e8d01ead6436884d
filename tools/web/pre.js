// Runs inside the game's module before main(): the persistent data directory (saves,
// preferences) lives on IndexedDB, read back before the game starts and written after each
// atomic save (engine/platform/FileSync.h calls Module.salvoSyncFiles).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function () {
  ENV['XDG_DATA_HOME'] = '/data';  // the game's data path becomes /data/salvo
  // A replay link's recording (decoded by the page, shell.html), played with --replay.
  if (Module['salvoReplayText'] != null) FS.writeFile('/the replay link', Module['salvoReplayText']);
  FS.mkdir('/data');
  addRunDependency('salvo-data');
  function load() {
    FS.mount(IDBFS, {}, '/data');
    FS.syncfs(true, function (err) {
      if (err) {
        console.warn('salvo: the saved data could not be read back (' + err + '); starting fresh');
        salvoTellStorageRefused();
      }
      removeRunDependency('salvo-data');
    });
  }
  // One game per browser at a time: two tabs would each write their own copy of the save over
  // the other's. The first tab holds the lock as long as it is open; another one says so instead.
  if (!navigator.locks) { load(); return; }
  navigator.locks.request('salvo-game', { ifAvailable: true }, function (lock) {
    if (!lock) {
      if (Module['salvoOtherTab']) Module['salvoOtherTab']();
      return;
    }
    load();
    return new Promise(function () {});  // held until the page goes
  });
});

// The page tells the player (once) that nothing will be kept.
function salvoTellStorageRefused() {
  if (Module['salvoStorageRefused']) Module['salvoStorageRefused']();
}

// One copy to IndexedDB at a time; a save during a copy queues one more after it.
Module['salvoSync'] = { running: false, again: false, done: 0, failed: 0 };
Module['salvoSyncFiles'] = function () {
  var s = Module['salvoSync'];
  if (s.running) { s.again = true; return; }
  s.running = true;
  FS.syncfs(false, function (err) {
    s.running = false;
    if (err) {
      s.failed++;
      console.warn('salvo: the save could not be kept in the browser (' + err + ')');
      salvoTellStorageRefused();
    }
    else s.done++;
    if (s.again) { s.again = false; Module['salvoSyncFiles'](); }
  });
};
