// The page's side of src/web/web_page.h, linked into the program's JavaScript. Each call is
// handed to the page's own script (index.html), which keeps the page's state.
mergeInto(LibraryManager.library, {
  salon_page_query: function (name, buffer, size) {
    var value = new URLSearchParams(window.location.search).get(UTF8ToString(name));
    if (value === null) return -1;
    stringToUTF8(value, buffer, size);
    return Math.min(lengthBytesUTF8(value), size - 1);
  },
  // SDL's audio calls these from its own JavaScript without pulling them into the program:
  // it resumes the browser's audio on the first touch through them.
  salon_page_first_frame__deps: ['$autoResumeAudioContext', '$dynCall'],
  salon_page_first_frame: function () {
    if (Module.salonPage) Module.salonPage.firstFrame();
  },
  salon_page_frame_done: function (state) {
    if (Module.salonPage) Module.salonPage.frameDone(UTF8ToString(state));
  },
  salon_page_frames: function (json) {
    if (Module.salonPage) Module.salonPage.frames(UTF8ToString(json));
  },
  salon_page_stopped: function (status) {
    if (Module.salonPage) Module.salonPage.stopped(status);
  },
  salon_page_storage_changed: function () {
    if (Module.salonPage) Module.salonPage.storageChanged();
  },
  salon_page_download: function (name) {
    if (Module.salonPage) Module.salonPage.download(UTF8ToString(name));
  },
  // The demo program's pause between two frames: until the browser's next frame, as the game's
  // own frame loop is paced, so that the page shows each frame and the graphics catch up.
  // A hidden page has no frames, so a hidden demo waits there.
  salon_page_next_frame__deps: ['$Asyncify'],
  salon_page_next_frame: function () {
    Asyncify.handleSleep(function (wakeUp) {
      requestAnimationFrame(function () { wakeUp(); });
    });
  },
  // The data directory lives in memory and the page copies it to IndexedDB after each write
  // (salon_page_storage_changed), so a file's sync has nothing left to do. The library's own
  // version would, in the demo program, wait for IndexedDB in the middle of a frame, which
  // that program cannot pause there.
  fd_sync: function (fd) {
    return FS.getStream(fd) ? 0 : 8 /* EBADF */;
  },
  fd_sync__deps: ['$FS'],
});
