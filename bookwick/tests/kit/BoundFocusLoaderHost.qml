pragma ComponentBehavior: Bound
import QtQuick
import Velmora

// A field holding the keys, and a stage made beside it whose item asks for them: the stage's item takes the keys
// only while the stage has the focus, as a Loader's item does.
FocusScope {
    id: host
    width: 300
    height: 200
    focus: true
    property bool staged: false
    property bool stageFocused: false
    Item { objectName: "field"; focus: !host.stageFocused; width: 10; height: 10 }
    Component {
        id: stage
        Item { objectName: "stageItem"; focus: true; width: 10; height: 10 }
    }
    BoundFocusLoader {
        objectName: "stage"
        y: 20
        active: host.staged
        focus: host.stageFocused
        sourceComponent: stage
    }
}
