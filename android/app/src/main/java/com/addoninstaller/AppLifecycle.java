package com.addoninstaller;

/**
 * The activity's pauses and resumptions, kept until the native side takes them: it asks on
 * its own thread, once a frame, so nothing here calls into native code.
 */
public final class AppLifecycle {
    private static final StringBuilder pending = new StringBuilder();

    private AppLifecycle() {}

    static synchronized void paused() {
        pending.append('P');
    }

    static synchronized void resumed() {
        pending.append('R');
    }

    /** What happened since the last call, oldest first: 'P' a pause, 'R' a resumption. */
    public static synchronized String take() {
        String events = pending.toString();
        pending.setLength(0);
        return events;
    }
}
