import QtQuick

// Holds a phone step's view and shows it unchanged (the place where a wide window could hold it to a column).
Item {
    objectName: "mobWebColumn"
}
