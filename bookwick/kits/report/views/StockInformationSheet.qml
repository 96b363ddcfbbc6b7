pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report

// "About this answer": the header with its close button, then each paragraph in order, scrolling. It answers
// once, as it closes.
//   paragraphs (texts); title (the dashboard names its sheet "About this stock value").
BottomSheet {
    id: sheet
    objectName: "stockInformationSheet"
    property var paragraphs: []
    property string title: "About this answer"
    signal answered()
    sheetColor: AppColors.card
    edgeColor: AppColors.border
    dragHandle: true
    onClosed: answered()

    // The header, made by the list through the part (a list cannot make a component bound to this file); the
    // part gives it the list's width.
    ViewPart {
        id: listHead
        sourceComponent: Component {
            Item {
                height: Math.max(44, headerTitle.implicitHeight) + 8
                StyledText {
                    id: headerTitle
                    objectName: "stockInformationTitle"
                    x: 16
                    width: parent.width - 80
                    anchors.verticalCenter: parent.verticalCenter
                    wrapMode: Text.Wrap
                    role: "reportSection"
                    text: sheet.title
                }
                Item {
                    objectName: "stockInformationClose"
                    anchors.right: parent.right
                    anchors.rightMargin: 8
                    width: 44
                    height: 44
                    StyledText { anchors.centerIn: parent; role: "deck"; size: 18; weight: 700; tint: AppColors.ink; text: "✕" }
                    HoverHandler { id: hover1 }
                    VToolTip { text: "Close"; visible: hover1.hovered }
                    VTapArea { Accessible.name: "Close"; onTapped: sheet.close() }
                }
            }
        }
    }

    contentItem: ListView {
        implicitHeight: Math.min(sheet.parent ? sheet.parent.height * 0.8 : 400, contentHeight + 32)
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        topMargin: 16
        bottomMargin: 16
        spacing: 8
        header: listHead.component
        model: sheet.paragraphs
        delegate: StyledText {
            objectName: "stockInformationParagraph"
            required property var modelData
            x: 16
            width: ListView.view.width - 32
            wrapMode: Text.Wrap
            role: "caption"
            tint: AppColors.reportSupport
            text: modelData
        }
    }
}
