pragma ComponentBehavior: Bound
import QtQuick
import Velmora.Final.ComposedAnswer

// A column of blocks, one under the other.
Column {
    id: root
    property var blocks: []
    property QtObject host: null
    Repeater {
        model: root.blocks
        delegate: ComposedBlock {
            required property var modelData
            width: root.width
            block: modelData
            host: root.host
        }
    }
}
