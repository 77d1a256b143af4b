// One row of the layers list: the eye, then in a wide row the thumbnail, the
// name box, blend modes and opacity; in a narrow row the thumbnail, the name
// and the button of the options flyout, which holds the rest.
import QtQuick
import QtQuick.Controls.Basic
import Tamborelle.Markup
// The controllers' types, by name: the page's own file would hide an unqualified one.
import Tamborelle as Pages

Item {
    id: root
    required property Pages.LayerItemViewer page
    objectName: "LayerItemViewer"
    implicitWidth: border.width
    implicitHeight: border.height
    TContainer {
        id: border
        el: root.page.LayerItemBorder
        Row {
            spacing: 4
            TButton {
                el: root.page.VisibilityButton
                width: 30
                height: 30
            }
            TContainer {
                el: root.page.WidePanel
                Row {
                    spacing: 6
                    TImage {
                        el: root.page.LayerThumbnailImage
                        width: 55
                        height: 60
                    }
                    Column {
                        spacing: 2
                        TTextBox {
                            el: root.page.LayerTitleTextBox
                            width: 170
                            height: 28
                        }
                        TComboBox {
                            el: root.page.BlendModeComboBox
                            width: 170
                            height: 28
                        }
                        TSlider {
                            el: root.page.OpacitySlider
                            width: 170
                            height: 24
                        }
                    }
                }
            }
            TContainer {
                el: root.page.CompactPanel
                Row {
                    spacing: 2
                    TImage {
                        el: root.page.LayerThumbnailBrush
                        width: 40
                        height: 44
                    }
                    Column {
                        TText {
                            el: root.page.LayerTitleTextBlock
                            width: 40
                            elide: Text.ElideRight
                        }
                        TButton {
                            el: root.page.OptionsButton
                            width: 36
                            height: 24
                            TFlyout {
                                el: root.page.LayerOptionsFlyout
                                x: 0
                                y: 26
                                Column {
                                    spacing: 4
                                    TTextBox {
                                        el: root.page.FlyoutTitleTextBox
                                        width: 200
                                    }
                                    TToggleSwitch {
                                        el: root.page.FlyoutVisibilityToggle
                                    }
                                    TComboBox {
                                        el: root.page.FlyoutBlendModeComboBox
                                        width: 200
                                    }
                                    TSlider {
                                        el: root.page.FlyoutOpacitySlider
                                        width: 200
                                    }
                                    TNumberBox {
                                        el: root.page.FlyoutOpacityNumberBox
                                        width: 120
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
