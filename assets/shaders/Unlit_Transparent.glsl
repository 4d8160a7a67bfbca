// Texture times vertex colour times _Color, blended by alpha. Sprites, tiles, text.
// Samples by source, so sprites of many sheets share a draw call.
//! blend alpha
//! queue transparent
//! sources 16
//! param _Color 1 1 1 1
in vec2 v_uv;
in vec4 v_color;
uniform vec4 _Color;
out vec4 fragColor;
void main() { fragColor = SampleSource(v_uv) * v_color * _Color; }
