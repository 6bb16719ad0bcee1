program Seed;
uses 'unit.pas', SysUtils;
{$I missing.inc}
type TE = (a, b, c); TS = set of TE; TR = record x: Integer; s: String; end;
const K = 3 * (2 + 1); S = 'it''s'#13#10;
var r: TR; v: Variant; arr: array[1..K] of Double; d: array of TR;
function F(var x: Integer; const y: String = ''; z: Double = 1e-3): Int64; forward;
function F(var x: Integer; const y: String; z: Double): Int64;
  procedure Inner; begin Inc(x); end;
begin Inner; Result := x shl 2; end;
begin
  with r do begin x := $FF; s := S; end;
  case r.x of 1..5, 7: ; else r.s := r.s + 'x'; end;
  try raise Exception.Create('m') except on E: Exception do v := E.Message; end;
  if (b in [a..c]) and not (r.x >= 2) or (v <> Null) then Exit;
end.
