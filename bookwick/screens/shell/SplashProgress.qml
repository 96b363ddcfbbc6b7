import QtQuick
import QtQuick.Controls

// The splash's spinner, in a file of its own so that the splash itself imports no controls.
BusyIndicator {
    objectName: "splashProgress"
    running: true
    opacity: 0.5
}
