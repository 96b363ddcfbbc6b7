import QtQuick

// The view parts' list made by an asynchronous Loader, as a page is when it loads in the background.
Item {
    width: 300
    height: 400
    Loader {
        objectName: "asyncPage"
        anchors.fill: parent
        asynchronous: true
        source: "ViewPartHost.qml"
    }
}
