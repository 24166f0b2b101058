// Linked into every program of the sanitizer build only. The graphics and window libraries
// (Mesa's driver, SDL's helpers) load parts of themselves with dlopen and unload them at exit;
// LeakSanitizer then sees their allocations from code that is no longer mapped and cannot say
// whose they are, so no suppression can name them. Keeping every library loaded to the end
// lets the leak report name the library, and lsan.supp names the system's own ones.

extern "C" int dlclose(void*) { return 0; }
