pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.Mobile

// Fields side by side by weight, falling back to pairs when the narrowest would get less than `minWidth`;
// the layout is the page state's. Each field is a component, made in its place and as wide as its share. The
// narrowest width grows with the text scale, so larger text falls back to pairs before a label is cut.
Column {
    id: fields
    required property WizardWidePageState page
    property var weights: []
    property real minWidth: 150
    property list<Component> parts
    spacing: 12
    readonly property var rows: page.fieldRowsFor(weights, width, minWidth * AppTypography.scale)

    Repeater {
        model: fields.rows
        delegate: Item {
            id: line
            required property var modelData
            required property int index
            objectName: fields.objectName.length > 0 ? fields.objectName + "-row-" + index : ""
            width: fields.width
            height: childrenRect.height
            Repeater {
                model: line.modelData
                delegate: BoundLoader {
                    required property var modelData
                    x: modelData.x
                    width: modelData.width
                    sourceComponent: fields.parts[modelData.index]
                }
            }
        }
    }
}
