// Runs inside the game's script before the game starts: the player's files come back from
// IndexedDB, and the game finds its own files where the desktop finds them (beside its
// executable, which the browser does not have).
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  FS.symlink('/game/kelvo', '/proc/self/exe');
  ENV['XDG_DATA_HOME'] = '/saves';
  FS.mkdir('/saves');
  addRunDependency('kelvo-saves');
  const loaded = function(error) {
    if (error) {
      // No IndexedDB (blocked, or a private window that refuses it): every save reports failure.
      console.warn('kelvo: the browser\'s storage cannot be used: ' + error);
      Module['kelvoStorageBroken'] = true;
    }
    removeRunDependency('kelvo-saves');
  };
  try {
    FS.mount(IDBFS, {}, '/saves');
    FS.syncfs(true, loaded);
  } catch (e) {
    loaded(e);
  }
});
