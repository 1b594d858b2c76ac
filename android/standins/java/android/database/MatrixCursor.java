package android.database;

import java.util.ArrayList;
import java.util.List;

/** Desktop stand-in: a cursor over rows held in memory. */
public class MatrixCursor implements Cursor {
    private final String[] columns;
    private final List<Object[]> rows = new ArrayList<>();
    private int position = -1;

    public MatrixCursor(String[] columnNames) {
        columns = columnNames.clone();
    }

    public void addRow(Object[] columnValues) {
        if (columnValues.length != columns.length) {
            throw new IllegalArgumentException("columnNames.length = " + columns.length
                    + ", columnValues.length = " + columnValues.length);
        }
        rows.add(columnValues.clone());
    }

    @Override
    public int getCount() {
        return rows.size();
    }

    @Override
    public boolean moveToFirst() {
        position = 0;
        return !rows.isEmpty();
    }

    @Override
    public boolean moveToNext() {
        if (position < rows.size()) position++;
        return position < rows.size();
    }

    @Override
    public int getColumnIndex(String columnName) {
        for (int i = 0; i < columns.length; i++) {
            if (columns[i].equals(columnName)) return i;
        }
        return -1;
    }

    @Override
    public String getString(int columnIndex) {
        Object value = current()[columnIndex];
        return value == null ? null : value.toString();
    }

    @Override
    public long getLong(int columnIndex) {
        Object value = current()[columnIndex];
        return value instanceof Number ? ((Number) value).longValue() : 0;
    }

    @Override
    public void close() {}

    private Object[] current() {
        if (position < 0 || position >= rows.size()) {
            throw new IndexOutOfBoundsException("No row at position " + position);
        }
        return rows.get(position);
    }
}
