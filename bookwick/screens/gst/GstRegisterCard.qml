pragma ComponentBehavior: Bound
import QtQuick
import Velmora
import Velmora.DesktopWidgets
import Velmora.Gst

// One register document: the supplier and taxable value, then the GSTIN, number, date, period, marks and
// tax; a tap opens the detail below (banners, then the blocks side by side). Made only while in sight.
Rectangle {
    id: root
    objectName: "gstRegisterCard"
    required property int index
    required property string rowKey
    required property var card
    required property bool open
    property var screenState: null
    readonly property real s: AppTypography.scale
    readonly property var detail: open && screenState ? screenState.detail(index) : null
    readonly property real figureWidth: 150 * s

    height: column.implicitHeight + 24
    radius: 12
    color: AppColors.surface
    border.color: root.card.barred ? AppColors.faded(AppColors.dangerFg, 0.35) : AppColors.divider
    ListView.onPooled: root.visible = false
    ListView.onReused: root.visible = true

    Rectangle {
        x: 10
        y: 12
        width: 4
        height: 36
        radius: 2
        color: root.card.barColor
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: root.screenState.toggle(root.rowKey)
    }

    Column {
        id: column
        x: 24
        y: 12
        width: parent.width - 40
        spacing: 6

        Item {
            width: parent.width
            height: Math.max(titleText.implicitHeight, taxable.implicitHeight)
            VText {
                id: titleText
                objectName: "gstRegisterCardTitle"
                width: parent.width - root.figureWidth - 12
                elide: Text.ElideRight
                maximumLineCount: 1
                text: root.card.title
                color: AppColors.textPrimary
                font.pixelSize: 14 * root.s
                font.weight: Font.DemiBold
            }
            VText {
                id: taxable
                anchors.right: parent.right
                width: root.figureWidth
                horizontalAlignment: Text.AlignRight
                text: root.card.taxable
                color: AppColors.textPrimary
                font.pixelSize: 14 * root.s
                font.weight: Font.DemiBold
            }
        }

        Item {
            width: parent.width
            height: Math.max(line2.implicitHeight, tax.implicitHeight)
            Flow {
                id: line2
                width: parent.width - root.figureWidth - 12
                spacing: 6
                VText {
                    text: root.card.gstin
                    color: AppColors.gstMutedText
                    font.pixelSize: 12 * root.s
                }
                VText {
                    text: root.card.reference
                    color: AppColors.gstMutedText
                    font.pixelSize: 12 * root.s
                }
                Repeater {
                    // Six marks at most.
                    model: root.card.marks
                    DPill {
                        required property var modelData
                        objectName: "gstRegisterMark"
                        label: modelData.text
                        foreground: modelData.color
                        background: AppColors.faded(modelData.color, 0.12)
                        padding: ({ h: 8, v: 2 })
                        fontSize: 11
                    }
                }
            }
            VText {
                id: tax
                anchors.right: parent.right
                width: root.figureWidth
                horizontalAlignment: Text.AlignRight
                text: root.card.tax
                color: AppColors.gstMutedText
                font.pixelSize: 12 * root.s
            }
        }

        // The detail, while open.
        Column {
            objectName: "gstRegisterDetail"
            visible: root.detail !== null
            width: parent.width
            spacing: 10
            topPadding: 6
            Repeater {
                model: root.detail ? root.detail.banners : []
                Rectangle {
                    id: rectangleDelegate
                    required property var modelData
                    objectName: "gstRegisterDetailBanner"
                    width: parent.width
                    height: bannerLine.implicitHeight + 16
                    radius: 8
                    color: AppColors.faded(modelData.color, 0.10)
                    border.color: AppColors.faded(modelData.color, 0.35)
                    VText {
                        id: bannerLine
                        x: 12
                        y: 8
                        width: parent.width - 24
                        wrapMode: Text.Wrap
                        text: (rectangleDelegate.modelData.icon === "block" ? "⊘  " : "⚠  ") + modelData.text
                        color: rectangleDelegate.modelData.color
                        font.pixelSize: 13 * root.s
                    }
                }
            }
            Flow {
                width: parent.width
                spacing: 16
                Repeater {
                    model: root.detail ? root.detail.blocks : []
                    Column {
                        id: columnDelegate
                        required property var modelData
                        width: 290 * root.s
                        spacing: 4
                        VText {
                            text: columnDelegate.modelData.title.toUpperCase()
                            color: AppColors.gstMutedText
                            font.pixelSize: 11 * root.s
                            font.letterSpacing: 0.6
                            font.weight: Font.DemiBold
                        }
                        Repeater {
                            model: columnDelegate.modelData.entries
                            Row {
                                id: rowDelegate
                                required property var modelData
                                spacing: 8
                                VText {
                                    width: 100 * root.s
                                    text: rowDelegate.modelData.label
                                    color: AppColors.gstMutedText
                                    font.pixelSize: 12 * root.s
                                }
                                VText {
                                    width: 170 * root.s - (rowDelegate.modelData.copy ? 18 : 0)
                                    wrapMode: Text.WrapAnywhere
                                    text: rowDelegate.modelData.value
                                    color: AppColors.textPrimary
                                    font.pixelSize: 12 * root.s
                                    font.weight: Font.DemiBold
                                    MouseArea {
                                        anchors.fill: parent
                                        enabled: rowDelegate.modelData.copy
                                        cursorShape: enabled ? Qt.PointingHandCursor : Qt.ArrowCursor
                                        onClicked: root.screenState.copy(rowDelegate.modelData.value)
                                    }
                                }
                                // The copy mark: two offset sheets.
                                Canvas {
                                    objectName: "gstRegisterCopy"
                                    visible: rowDelegate.modelData.copy
                                    width: 12
                                    height: 12
                                    y: 2
                                    property color ink: AppColors.gstMutedText
                                    onInkChanged: requestPaint()
                                    onPaint: {
                                        var c = getContext("2d");
                                        c.reset();
                                        c.strokeStyle = ink;
                                        c.lineWidth = 1.2;
                                        c.strokeRect(0.5, 3.5, 7.5, 8);
                                        c.strokeRect(3.5, 0.5, 7.5, 8);
                                    }
                                    MouseArea {
                                        anchors.fill: parent
                                        anchors.margins: -4
                                        cursorShape: Qt.PointingHandCursor
                                        onClicked: root.screenState.copy(rowDelegate.modelData.value)
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
