package android.database;

import java.io.Closeable;

/** Desktop stand-in: the part of the cursor interface the app uses. */
public interface Cursor extends Closeable {
    int getCount();

    boolean moveToFirst();

    boolean moveToNext();

    int getColumnIndex(String columnName);

    String getString(int columnIndex);

    long getLong(int columnIndex);

    @Override
    void close();
}
