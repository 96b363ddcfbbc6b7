import QtQuick
import QtQuick.Controls
import Velmora
import Velmora.CompanyFetch
import Velmora.Demo

// A phone tab's content while no company is open: fetch companies, or look at sample books.
Flickable {
    id: view
    objectName: "noCompanyView"
    property string title: ""
    property var shellState: null
    contentHeight: body.implicitHeight + 40
    clip: true

    // The sample-company picker; once a sample was opened or left, the companies are read again.
    DemoPickerOpener {
        id: demoOpener
        onPicked: { if (view.shellState) view.shellState.companiesChanged() }
    }

    Column {
        id: body
        x: 20
        y: 16
        width: view.width - 40
        spacing: 0

        VText {
            objectName: "noCompanyPageTitle"
            width: parent.width
            elide: Text.ElideRight
            text: view.title
            font.pixelSize: AppTypography.pageTitle.size
            font.weight: Font.Bold
        }
        Item { width: 1; height: 88 }
        Rectangle {
            width: parent.width
            height: card.implicitHeight + 40
            radius: 14
            color: AppColors.surface
            border.color: AppColors.line

            Column {
                id: card
                x: 20; y: 20
                width: parent.width - 40
                spacing: 12
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 56; height: 56; radius: 16
                    color: AppColors.iconBgBlue
                    VText { anchors.centerIn: parent; text: "▦"; font.family: "DejaVu Sans"; font.pixelSize: 28; color: AppColors.accentBlue }
                }
                VText {
                    objectName: "noCompanyTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: "No company selected"
                    font.pixelSize: 16 * AppTypography.scale
                    font.weight: Font.Bold
                }
                VText {
                    objectName: "noCompanyText"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeight: 1.35
                    text: "Fetch your companies first, then select one to load dashboard, analytics, and reports."
                    font.pixelSize: 13 * AppTypography.scale
                    color: AppColors.mutedText
                }
                CompanyFetch {
                    objectName: "companyFetchButton"
                    width: parent.width
                    onFetched: if (view.shellState) view.shellState.companiesChanged()
                }
                // A text action with a play mark before its label.
                VButton {
                    objectName: "showSampleBooksButton"
                    role: VButton.Text
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Show sample books"
                    labelName: "showSampleBooksLabel"
                    font: Qt.font({ family: AppTypography.family, pixelSize: Math.round(13.5 * AppTypography.scale), weight: Font.Bold })
                    color: AppColors.brandInk
                    iconPlacement: Qt.AlignLeft
                    iconGap: 6
                    namelessIcon: true
                    iconNaturalSize: true
                    icon: Component {
                        VText { text: "▶"; font.family: "DejaVu Sans"; font.pixelSize: 12 * AppTypography.scale; color: AppColors.brandInk }
                    }
                    onTapped: demoOpener.show()
                }
                VText {
                    objectName: "sampleBooksNote"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    lineHeight: 1.35
                    text: "Real books to explore while your Tally data is on its way."
                    font.pixelSize: 11.5 * AppTypography.scale
                    color: AppColors.mutedText
                }
            }
        }
    }
}
