package android.app;

import android.content.ContextWrapper;
import android.content.Intent;
import android.os.Bundle;

/** Desktop stand-in: an activity whose base context the desktop device attaches. */
public class Activity extends ContextWrapper {
    public Activity() {
        super(null);
    }

    protected void onCreate(Bundle savedInstanceState) {}

    protected void onPause() {}

    protected void onResume() {}

    protected void onDestroy() {}

    @Override
    public void startActivity(Intent intent) {
        super.startActivity(intent);
    }
}
