#pragma once
// The player's files in the browser. The data folder is an IDBFS mount that the page's script
// fills from IndexedDB before the game starts; every file written is copied back to IndexedDB
// at once, and its save is recorded in SaveHealth only when IndexedDB holds it (or has failed:
// storage that is full, blocked or private shows the save-failure notice as a full disk does).
namespace kelvo {

class WebStorage {
 public:
  // Hooks the copy into every file write (files.h).
  static void Install();
  // Starts a copy of what waits, if one is not running (the tab is being hidden).
  static void PersistNow();
  // Files written whose copy IndexedDB does not hold yet (what a killed browser would lose).
  static int Waiting();
};

}  // namespace kelvo
