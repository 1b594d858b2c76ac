package com.addoninstaller;

import android.app.Activity;
import android.content.Context;
import android.content.Intent;
import android.net.Uri;

/** Web links and shared text, handed to the apps the user has for them. */
public final class LinkOpener {
    private LinkOpener() {}

    /**
     * Views an http(s) link. Lets ActivityNotFoundException through when no app takes it, and
     * IllegalArgumentException for any other kind of link.
     */
    public static void openLink(Context context, String url) {
        if (context == null) throw new IllegalArgumentException("No context to open from");
        Uri uri = Uri.parse(url);
        String scheme = uri.getScheme();
        if (!"http".equals(scheme) && !"https".equals(scheme)) {
            throw new IllegalArgumentException("Not a web link: " + url);
        }
        start(context, new Intent(Intent.ACTION_VIEW, uri));
    }

    /** Offers the text to the share sheet, which never fails for want of an app. */
    public static void shareText(Context context, String text) {
        if (context == null) throw new IllegalArgumentException("No context to share from");
        Intent send = new Intent(Intent.ACTION_SEND);
        send.setType("text/plain");
        send.putExtra(Intent.EXTRA_TEXT, text);
        start(context, Intent.createChooser(send, null));
    }

    private static void start(Context context, Intent intent) {
        if (!(context instanceof Activity)) intent.addFlags(Intent.FLAG_ACTIVITY_NEW_TASK);
        context.startActivity(intent);
    }
}
