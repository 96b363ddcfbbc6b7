import QtQuick

// A bare page for dialogs to open over.
Rectangle {
    objectName: "page"
    color: "white"
}
