import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.Report
import Velmora.Final.QuestionBank

// Which customers pay faster or slower: the wording (up to three lines), the company, the period with
// " · Change", and the section for that period; a new period makes a new section.
//   inputs: PayingSpeedQuestionInputs from C++.
Rectangle {
    id: screen
    objectName: "payingSpeedQuestionScreen"
    property alias screenState: viewState
    property var inputs
    color: OnbPalette.page

    PayingSlowerQuestionScreenState { id: viewState }
    PageDialogHost { page: screen; screenState: viewState }
    Component.onCompleted: viewState.open({ inputs: inputs })

    // The bar grows with the text scale, up to twice its height, so three lines fit.
    Rectangle {
        id: bar
        width: parent.width
        height: Math.min(112, Math.max(56, titleText.implicitHeight + 20))
        color: OnbPalette.page
        z: 2
        Rectangle { anchors.bottom: parent.bottom; width: parent.width; height: 1; color: OnbPalette.border }
        Item {
            id: back
            objectName: "backButton"
            x: 8
            width: backLabel.implicitWidth + 20
            height: 44
            anchors.verticalCenter: parent.verticalCenter
            VText {
                id: backLabel
                anchors.centerIn: parent
                readonly property var style: OnbPalette.reportAction(OnbPalette.context, OnbPalette.accent)
                text: "‹ Back"; font: style.font; color: style.color
            }
            VTapArea { Accessible.name: "Back"; onTapped: Navigator.back() }
        }
        VText {
            id: titleText
            objectName: "payingSpeedTitle"
            x: back.x + back.width + 8
            width: parent.width - x - 16
            anchors.verticalCenter: parent.verticalCenter
            text: viewState.title
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            readonly property var style: OnbPalette.title(OnbPalette.context)
            font: style.font; color: style.color
        }
    }

    Flickable {
        anchors.fill: parent
        anchors.topMargin: bar.height
        contentHeight: body.height + 32
        clip: true
        Column {
            id: body
            width: Math.min(screen.width, 720) - 32
            x: (screen.width - width) / 2
            y: 16
            spacing: 12
            VText {
                objectName: "payingSpeedCompany"
                width: parent.width
                text: viewState.companyName
                wrapMode: Text.Wrap
                readonly property var style: OnbPalette.reportBody(OnbPalette.context)
                font: style.font; color: style.color
            }
            Item {
                objectName: "payingSpeedPeriod"
                property alias text: periodText.text
                width: Math.min(parent.width, periodRow.implicitWidth + 16)
                height: Math.max(44, periodRow.implicitHeight + 16)
                Row {
                    id: periodRow
                    anchors.verticalCenter: parent.verticalCenter
                    x: 8
                    spacing: 8
                    // A small calendar: the date-range icon.
                    Rectangle {
                        width: 16 * AppTypography.scale; height: width; radius: 3
                        color: "transparent"; border.width: 1.5; border.color: OnbPalette.accent
                        anchors.verticalCenter: parent.verticalCenter
                        Rectangle { width: parent.width; height: parent.height * 0.3; color: OnbPalette.accent; radius: 2 }
                    }
                    VText {
                        id: periodText
                        width: Math.min(implicitWidth, body.width - 56)
                        text: viewState.periodLine
                        wrapMode: Text.Wrap
                        readonly property var style: OnbPalette.reportAction(OnbPalette.context, OnbPalette.accent)
                        font: style.font; color: style.color
                    }
                }
                VTapArea { Accessible.name: viewState.periodLine; onTapped: viewState.choosePeriod() }
            }
            Repeater {
                model: [viewState.sectionKey]
                CustomersPayingSlowerSection {
                    required property string modelData
                    objectName: modelData
                    width: body.width
                    properties: viewState.sectionProperties
                }
            }
        }
    }
}
