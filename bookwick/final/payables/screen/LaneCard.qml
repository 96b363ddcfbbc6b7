pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Report

// A card whose content, stacked and stretched to its width, is one tap target carrying the element key;
// without a tap action it does not react.
//   elementKey (the objectName); tapAction (a function, or null); the content as children.
Item {
    id: card
    property string elementKey
    property var tapAction: null
    default property alias stacked: column.data
    objectName: elementKey
    width: parent ? parent.width : implicitWidth
    implicitHeight: background.implicitHeight
    Accessible.role: tapAction ? Accessible.Button : Accessible.Grouping
    OnbCard {
        id: background
        width: card.width
        Column {
            id: column
            width: parent ? parent.width : 0
            // Each part stretched to the card's width.
            onChildrenChanged: {
                for (var i = 0; i < children.length; ++i)
                    children[i].width = Qt.binding(function() { return column.width })
            }
        }
    }
    VTapArea {
        enabled: card.tapAction !== null && card.tapAction !== undefined
        radius: background.radius
        onTapped: card.tapAction()
    }
}
